// The render states as values: each field with a mark that says it was set,
// so that only marked fields reach the device. Defaults are a new GL ES
// context's state.
#pragma once

namespace vxRen {

// A fixed underlying type: values outside an enumeration are valid and fall
// back to its GL default.
enum Winding : int { kCounterClockwise = 0, kClockwise = 1 };
enum CullMode : int { kCullBack = 0, kCullFront = 1 };
// OpenGL ES 2.0 has no glPolygonMode, so lines and points cannot be had there by passing this
// value on.
enum PolygonMode : int { kPolygonFill = 0, kPolygonLine = 1, kPolygonPoint = 2 };
// The order is not GL's, which begins with GL_NEVER, so a value has to be translated by table and
// not by adding an offset.
enum Comparison : int {
    kLess = 0,
    kLessEqual = 1,
    kEqual = 2,
    kGreater = 3,
    kNotEqual = 4,
    kGreaterEqual = 5,
    kAlways = 6,
    kNever = 7
};
// Just kZero and kOne equal their GL constants; the others need translating. The constant factors
// refer to the blend colour.
enum BlendFactor : int {
    kZero = 0,
    kOne = 1,
    kSrcColor = 2,
    kDstColor = 3,
    kSrcAlpha = 4,
    kDstAlpha = 5,
    kConstantColor = 6,
    kConstantAlpha = 7,
    kOneMinusSrcColor = 8,
    kOneMinusDstColor = 9,
    kOneMinusSrcAlpha = 10,
    kOneMinusDstAlpha = 11,
    kOneMinusConstantColor = 12,
    kOneMinusConstantAlpha = 13,
    kSrcAlphaSaturate = 14
};
// kSubtract is source minus destination, kReverseSubtract destination minus source, each after
// weighting by the factors.
enum BlendOperation : int { kAdd = 0, kSubtract = 1, kReverseSubtract = 2 };
/// The state stacks.
enum State : int { kBlendState = 0, kRasterizerState = 1, kDepthStencilState = 2 };

// A new state has no marks, so applying it to another changes nothing. A setter marks its field
// even when the value is the default, which is how a state can ask for a default back:
// winding(kCounterClockwise) on a new state undoes a clockwise target.
class RasterizerState {
public:
    virtual ~RasterizerState() = default;

    void winding(Winding value) { set(mWinding, value, mWindingSet); }
    void cullMode(CullMode value) { set(mCullMode, value, mCullModeSet); }
    void polygonMode(PolygonMode value) { set(mPolygonMode, value, mPolygonModeSet); }
    void lineWidth(float value) { set(mLineWidth, value, mLineWidthSet); }
    void culling(bool value) { set(mCulling, value, mCullingSet); }
    void enablePolygonOffset(float depthBias, float slopeScaledDepthBias);
    void disablePolygonOffset()
    {
        // Zeroes both biases and sets the shared mark. It also turns the offset on, so the flag
        // has to be cleared after this call, not before.
        enablePolygonOffset(0, 0);
        mPolygonOffset = false;
    }

    Winding winding() const { return mWinding; }
    CullMode cullMode() const { return mCullMode; }
    PolygonMode polygonMode() const { return mPolygonMode; }
    float pointSize() const { return mPointSize; }
    float lineWidth() const { return mLineWidth; }
    bool culling() const { return mCulling; }
    bool scissor() const { return mScissor; }
    bool polygonOffset() const { return mPolygonOffset; }
    float depthBias() const { return mDepthBias; }
    float slopeScaledDepthBias() const { return mSlopeScaledDepthBias; }

    bool windingSet() const { return mWindingSet; }
    bool cullModeSet() const { return mCullModeSet; }
    bool polygonModeSet() const { return mPolygonModeSet; }
    bool pointSizeSet() const { return mPointSizeSet; }
    bool lineWidthSet() const { return mLineWidthSet; }
    bool cullingSet() const { return mCullingSet; }
    bool scissorSet() const { return mScissorSet; }
    bool polygonOffsetSet() const { return mPolygonOffsetSet; }

    /// Takes the marked fields of other that differ, marking them here; never
    /// clears a mark.
    void applySet(const RasterizerState& other);
    /// Marks exactly the fields that differ from other.
    void setDifference(const RasterizerState& other);

private:
    // T is deduced from the field and from the value, so a setter whose parameter type differs
    // from its field does not compile.
    template <class T>
    static void set(T& field, T value, bool& mark)
    {
        field = value;
        mark = true;
    }

    Winding mWinding = kCounterClockwise;
    CullMode mCullMode = kCullBack;
    PolygonMode mPolygonMode = kPolygonFill;
    float mPointSize = 1;
    float mLineWidth = 1;
    bool mCulling = false;
    bool mScissor = false;
    // This flag and the two biases share mPolygonOffsetSet and have to change together.
    bool mPolygonOffset = false;
    float mDepthBias = 0;
    float mSlopeScaledDepthBias = 0;
    // Marks describe pending changes, not whether a value differs from its default.
    bool mWindingSet = false, mCullModeSet = false, mPolygonModeSet = false, mPointSizeSet = false;
    bool mLineWidthSet = false, mCullingSet = false, mScissorSet = false, mPolygonOffsetSet = false;
};

// Holds depth settings alone, no stencil value, and follows the same marking rules as
// RasterizerState.
class DepthStencilState {
public:
    virtual ~DepthStencilState() = default;

    void comparison(Comparison value)
    {
        mComparison = value;
        mComparisonSet = true;
    }
    void depthTest(bool value)
    {
        mDepthTest = value;
        mDepthTestSet = true;
    }
    void depthWrite(bool value)
    {
        mDepthWrite = value;
        mDepthWriteSet = true;
    }

    Comparison comparison() const { return mComparison; }
    bool depthTest() const { return mDepthTest; }
    bool depthWrite() const { return mDepthWrite; }
    bool comparisonSet() const { return mComparisonSet; }
    bool depthTestSet() const { return mDepthTestSet; }
    bool depthWriteSet() const { return mDepthWriteSet; }

    // Takes marked fields that differ and marks them here; existing marks stay.
    void applySet(const DepthStencilState& other);
    // Rewrites all three marks from the comparison and leaves the values as they are.
    void setDifference(const DepthStencilState& other);

private:
    Comparison mComparison = kLess;
    // GL writes no depth while the test is off, whatever mDepthWrite says.
    bool mDepthTest = false;
    bool mDepthWrite = true;
    bool mComparisonSet = false, mDepthTestSet = false, mDepthWriteSet = false;
};

// Describes source * mSource combined with destination * mDestination. With kSrcAlpha,
// kOneMinusSrcAlpha and kAdd, a source of 0.8 at alpha 0.25 over 0.4 gives 0.2 + 0.3 = 0.5.
class BlendState {
public:
    virtual ~BlendState() = default;

    /// One field: both factors are marked together.
    void blendFactors(BlendFactor source, BlendFactor destination);
    void blendOperation(BlendOperation value)
    {
        mOperation = value;
        mOperationSet = true;
    }
    void blendEnable(bool value)
    {
        mEnable = value;
        mEnableSet = true;
    }

    void blendFactors(BlendFactor& source, BlendFactor& destination) const;
    BlendOperation blendOperation() const { return mOperation; }
    bool blendEnable() const { return mEnable; }
    bool blendFactorsSet() const { return mFactorsSet; }
    bool blendOperationSet() const { return mOperationSet; }
    bool blendEnableSet() const { return mEnableSet; }

    void applySet(const BlendState& other);
    void setDifference(const BlendState& other);

private:
    // One and zero replace the destination by the source, so the defaults look the same with
    // blending on or off.
    BlendFactor mSource = kOne;
    BlendFactor mDestination = kZero;
    BlendOperation mOperation = kAdd;
    bool mEnable = false;
    bool mFactorsSet = false, mOperationSet = false, mEnableSet = false;
};

}  // namespace vxRen
