// akDMA::ImpMeshChartPartitioner, the bake's partitioner: charts a half-body
// mesh from its region seeds, flattens the charts and mirrors mesh and charts
// to the full body.
#pragma once

#include "Components/Base/Utility/vxUtilThreadedAlg.h"
#include "Modules/Sculpt/geom/alg/akSCPPartitioner.h"

namespace vxOS {
class AppOutput;
}

namespace akDMA {

/// Takes the mesh of ImpToCompactMeshConvertor: seeds in its selected
/// triangles, regions in "SkelSegment" (charting without regions when that is
/// missing). On success, for n half-body charts it leaves 2n charts and UV
/// lists, chart n + k being the mirror of chart k with u negated, and the mesh
/// whole, its seam on x = 0 smoothed, centred on its box and scaled to a
/// largest side of 1. Progress: 0.3 charting, 0.6 flattening, 0.1 mirroring.
/// Logs on stream 0 of the output.
class ImpMeshChartPartitioner : public akSCP::Partitioner {
public:
    explicit ImpMeshChartPartitioner(vxOS::AppOutput& output) : mOutput(output) {}

    void operator()(vxGeom::CompactMesh& mesh, vx::list<vx::Reference<vxGeom::MeshSubset>>& charts,
                    vx::vector<vx::vector<vxLinear::Point2>>& uvs, vxUtil::Progress& progress) override;

private:
    void mirror(vxGeom::CompactMesh& mesh, vx::list<vx::Reference<vxGeom::MeshSubset>>& charts,
                vx::vector<vx::vector<vxLinear::Point2>>& uvs, vxUtil::Progress& progress);

    vxOS::AppOutput& mOutput;
};

/// Flattens the listed charts on the worker pool, each worker a consecutive
/// run of the list, starting from the chart's own UVs; a chart whose UV list
/// does not match its vertex count stays not done. Each worker writes only
/// the UV lists and done flags of its own charts.
class ComputeUVs : public vxUtil::ThreadedAlg {
public:
    ComputeUVs(const vxGeom::CompactMesh& mesh, const vx::vector<int>& toFlatten,
               const vx::vector<vxGeom::MeshSubset*>& charts, vx::vector<vx::vector<vxLinear::Point2>>& uvs,
               vx::vector<unsigned char>& done)
        : mMesh(mesh), mToFlatten(toFlatten), mCharts(charts), mUVs(uvs), mDone(done)
    {
    }

    void threadFunc(int thread, int numThreads) override;

private:
    void flatten(int chart);

    const vxGeom::CompactMesh& mMesh;
    const vx::vector<int>& mToFlatten;
    const vx::vector<vxGeom::MeshSubset*>& mCharts;
    vx::vector<vx::vector<vxLinear::Point2>>& mUVs;
    // A byte per chart, so that workers never share a written word.
    vx::vector<unsigned char>& mDone;
};

}  // namespace akDMA
