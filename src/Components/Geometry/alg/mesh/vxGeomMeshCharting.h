// vxGeom::MeshCharting, the cutting of a triangle mesh into texture charts:
// connected groups of faces that each lie flat without folding and with
// bounded stretch.
//
// Input: the mesh and, for a triangle mesh, its triangle-neighbour,
// vertex-to-triangles and vertex-to-vertices tables, which the caller keeps
// and must not change while the charting lives. A mesh with polygons and no
// triangles is triangulated in place and gets tables of its own; its two
// triangles of one polygon then always join the same chart. Missing triangle
// normals are computed. Otherwise the mesh is only read.
//
// chart() seeds charts at faces spread over the mesh, grows them ring by ring
// while it unfolds each new face into its chart's plane (FaceCluster), hands
// out the faces growth left over, mends charts that touch themselves at a
// single vertex, cuts every chart of two or three boundary loops into
// pieces meant to be discs and smooths chart borders. Output, from
// getCharts: one subset per chart in creation order (faces and vertices
// ascending), each chart vertex's 2-D point in the vertex order, and a
// verdict bit per chart saying whether the points are usable texture
// coordinates (a cut-up chart's are not).
//
// Every face ends in exactly one chart: without a selection, a part of the
// mesh that the seeds do not reach gets a seed of its own. The run fails,
// saying why on stream 0, when a chart it cannot make a disc is left: a
// chart with a bowtie vertex, no boundary loop (a closed part charted
// whole), one loop around a handle (V - E + F other than 1), four or more
// loops, or a cut that fails. The pieces of a cut are not examined again.
// The same input gives the same charts: faces are handed out in ascending
// index and charts taken in creation order, never in the order of a hash
// table or of addresses.
//
// Every step polls the progress's cancellation. Summary lines go to the
// application output's stream 0.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxPair.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Geometry/alg/mesh/vxGeomDualGraph.h"
#include "Components/Geometry/alg/mesh/vxGeomFaceCluster.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshTriAdjTrisDynamic.h"
#include "Components/Geometry/defn/mesh/vxGeomRemap.h"

#include <memory>
#include <vector>

namespace vxUtil {
class Progress;
}

namespace vxGeom {

class MeshCharting : public vx::ReferenceCount {
public:
    /// Finds the mesh's boundary loops (one graph vertex each) and makes every
    /// face unassigned. The tables are those of the mesh's triangles; they are
    /// ignored for a polygon-only mesh.
    MeshCharting(vxUtil::Progress& progress, CompactMesh& mesh, MeshTriAdjTrisDynamic* triAdjTris, MeshAdjTris* adjTris,
                 MeshAdjVertices* adjVertices);
    ~MeshCharting() override;

    MeshCharting(const MeshCharting&) = delete;
    MeshCharting& operator=(const MeshCharting&) = delete;

    /// The whole run, once: false when the progress is cancelled, a stage
    /// fails, the mesh has no faces, or a run has been made already.
    /// `parameterize`: lay the faces flat and keep their points; `numSeeds`:
    /// extra seeds (0: one per 4,000 faces); `growthStopFactor`: growth stops
    /// once that many times the free faces per graph cycle are no more than an
    /// average chart; `stableSeedPercent`: a chart stops growing after its
    /// seed face held through that share of the face count of refreshes;
    /// `maxStretch`: the largest stretch a face may get when it joins.
    /// `spareFactor` is kept and has no effect.
    bool chart(bool parameterize, int numSeeds, double spareFactor, double growthStopFactor, double stableSeedPercent,
               double maxStretch);

    /// Clears and fills the outputs (see the top); false, touching nothing,
    /// when the progress is cancelled, and false with the charts so far when
    /// it is cancelled midway.
    bool getCharts(vx::list<vx::Reference<MeshSubset>>& subsets, vx::vector<vx::vector<vxLinear::Point2>>& uvs,
                   vxUtil::BitField& verdicts);
    bool getCharts(vx::list<vx::Reference<MeshSubset>>& subsets);

    /// The most growth iterations and finishing rounds a run may make; by
    /// default the face count plus 8, more than any needs, since each round
    /// hands out a face or refuses one. Growth that reaches the limit stops
    /// and leaves its faces to finishing; finishing that reaches it fails the
    /// run. Each says so on stream 0.
    void setIterationLimit(int limit) { mIterationLimit = limit; }

    /// Optional: one face set (sized to the face count) per body segment, and
    /// one bit per segment; the caller may fill both before chart(). Growth
    /// seeds the segments with the most free faces first and empties both
    /// when it ends.
    vx::vector<vxUtil::BitField> mFaceSegments;
    vxUtil::BitField mUsedSegments;

    // The steps of chart(), callable one by one by the charting's stages and
    // their tests.

    /// Stores the settings and seeds: face count / 2; then the lowest face of
    /// each part of the mesh no chart reaches; then the extra seeds, each the
    /// free face farthest from every chart. False when cancelled.
    bool initialize(vxUtil::Progress& progress, bool parameterize, int numSeeds, double spareFactor,
                    double growthStopFactor, double stableSeedPercent, double maxStretch);
    /// The same with the selected triangles as the only seeds, in ascending
    /// index (a selected face that an earlier chart took seeds nothing).
    /// Always true.
    bool initializeWithSeeds(vxUtil::Progress& progress, bool parameterize, int numSeeds, double spareFactor,
                             double growthStopFactor, double stableSeedPercent, double maxStretch);
    /// Grows every chart a ring per iteration; false when cancelled.
    bool iterativeGrowth(vxUtil::Progress& progress);
    /// Hands out the faces left, refreshes the charts and mends bowtie
    /// vertices; false when cancelled or when a chart cannot be mended.
    bool finishGrowth(vxUtil::Progress& progress);
    /// Cuts the charts into discs, smooths their borders, clears the verdict
    /// of a chart whose points fold or overstretch a face, and returns the
    /// number of charts with good points (0 without flattening); -1 when
    /// cancelled or when a chart cannot be made a disc.
    int postProcessing(vxUtil::Progress& progress);
    /// Drops charts left without faces and, once for each chart there is,
    /// replaces a chart of two loops by two halves of a tube (with polygons
    /// kept, or of three or no loops, by the pieces between paths up a
    /// harmonic field). The first piece keeps the chart's place, the others
    /// become charts at the end; pieces report bad points. False, saying why,
    /// when cancelled or when a chart has a bowtie vertex, one loop around a
    /// handle, four or more loops, or a cut that fails.
    bool postCorrection();
    /// Moves into a neighbouring chart each face that borders it on two
    /// edges, unless the face would fold there or its own chart would be
    /// left empty. With polygons kept, the face moves with its polygon's
    /// other triangle, and a fold only spoils the other chart's verdict.
    void postSwapping();

    /// A new chart seeded at the face, which takes its unassigned neighbours
    /// that lie flat well.
    void addCluster(int face);
    /// Takes the face out of the unassigned and front sets; fronts its
    /// unassigned neighbours.
    void assigned(int face);
    /// The face joins the chart with these points; with polygons kept, its
    /// polygon's other triangle comes along while still unassigned.
    void addFaceToCluster(int face, const TriParamPts& points, FaceCluster* cluster);
    /// The free face (unassigned, not fronted, in `region`) farthest from the
    /// fronts in face steps, the lowest of its layer, with the layer count in
    /// `layers`; the lowest front face when nothing is free; -1 when free
    /// faces remain that no front reaches, or nothing is fronted.
    int findNewSeed(const vxUtil::BitField& region, int& layers) const;
    /// True when the placement's stretch stays within the limit.
    bool distortionCheck(int face, const TriParamPts& points) const;
    /// Adds the graph edges of the faces assigned since the last update.
    void updateDualGraph();

    const CompactMesh& getMesh() const { return mMesh; }
    const MeshTriAdjTrisDynamic& getTriAdjTris() const { return *mTriAdjTris; }
    const MeshAdjTris& getAdjTris() const { return *mAdjTris; }
    const vx::list<vx::Reference<FaceCluster>>& getClusters() const { return mClusters; }
    const vxUtil::BitField& getUnassignedFaces() const { return mUnassignedFaces; }
    const DualGraph& getDualGraph() const { return *mDualGraph; }
    int getPhase() const { return mPhase; }
    bool getParameterize() const { return mParameterize; }
    /// Twice the area of the face's placement; -1 until it is placed.
    double getParamArea(int face) const { return mParamAreas[face]; }
    /// The face's triangle normal as doubles.
    vxLinear::Vector faceNormal(int face) const;

private:
    friend class FaceCluster;

    void storeSettings(bool parameterize, int numSeeds, double spareFactor, double growthStopFactor,
                       double stableSeedPercent, double maxStretch);
    void seedUnreachedParts();
    void initCluster(FaceCluster& cluster);
    /// The chart holding the face, or null.
    FaceCluster* ownerOf(int face) const;
    bool normalsAgree(int face, const FaceCluster& cluster, float minDot) const;
    int firstBowtieVertex(const FaceCluster& cluster) const;
    bool repairBowtie(FaceCluster& cluster, int vertex);
    void checkPoints(FaceCluster& cluster) const;
    /// The pieces of the chart when it is no disc, none when it is one;
    /// false, saying why, when it cannot be made one.
    bool splitIfNotDisc(const FaceCluster& cluster, int index, std::unique_ptr<MeshTriAdjTris>& triangleNeighbours,
                        std::vector<std::vector<int>>& pieces) const;
    void replaceByPieces(FaceCluster& cluster, const std::vector<std::vector<int>>& pieces);
    /// The chart among the cluster's graph neighbours that holds the face.
    FaceCluster* neighbourHolding(const FaceCluster& cluster, int face) const;
    bool touches(const FaceCluster& a, const FaceCluster& b) const;
    vx::vector<FaceCluster*> clusterPointers() const;

    vxUtil::Progress& mProgress;
    CompactMesh& mMesh;
    vx::vector<double> mParamAreas;  // one per face until finishing ends
    vx::Reference<MeshTriAdjTrisDynamic> mOwnTriAdjTris;
    vx::Reference<MeshAdjTris> mOwnAdjTris;
    vx::Reference<MeshAdjVertices> mOwnAdjVertices;
    MeshTriAdjTrisDynamic* mTriAdjTris;
    MeshAdjTris* mAdjTris;
    MeshAdjVertices* mAdjVertices;
    vx::Reference<Remap> mPolygonRemap;  // triangle to polygon
    bool mKeepPolygons = false;
    vx::list<vx::Reference<FaceCluster>> mClusters;  // creation order is chart order
    vxUtil::BitField mUnassignedFaces;
    vxUtil::BitField mFrontFaces;  // unassigned faces with an assigned edge neighbour
    std::unique_ptr<DualGraph> mDualGraph;
    vx::map<int, vx::Reference<FaceCluster>> mClusterById;
    vx::vector<vx::pair<int, FaceCluster*>> mNewlyAssigned;  // since the last graph update
    vx::vector<vxUtil::BitField> mLoopVertices;              // per boundary loop
    int mPhase = 0;                                          // 0 growth, 1 finishing, 2 post-processing
    int mAverageChartSize = 0;
    bool mParameterize = false;
    int mNumSeeds = 0;
    double mStableSeedLimit = 0.0;
    double mDistortionLimit = 0.0;
    double mSpareFactor = 0.0;
    double mGrowthStopFactor = 0.0;
    bool mMayAddCharts = true;
    int mIterationLimit;
};

}  // namespace vxGeom
