// akRES::ImageGenerator, the base of procedural image makers, and the
// templates that hold a generator's parameters.
#pragma once

#include "Components/Base/Root/vxHashFunction.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Framework/Resources/akRESImageKeyData.h"

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

namespace akRES {

/// Makes an image from input images, for a ProceduralImageKeyData. Two
/// generators that compare equal must make the same image from the same
/// inputs, since their keys share one cached image.
class ImageGenerator : public vx::ReferenceCount {
public:
    /// Whether the result's size in bytes is known before generating.
    virtual bool hasPredeterminedSize(const vx::vector<ImageKey>&) const { return false; }
    virtual unsigned long getPredeterminedSize(const vx::vector<ImageKey>&) const { return 0; }

    /// Generators of different classes order by class, in an order fixed for
    /// the run; the same class orders by onCompare.
    int compare(const ImageGenerator* other) const;
    std::uint32_t hash() const { return onHash(); }
    /// The hash of the class's run-time type name, to mix into onHash.
    std::uint32_t getTypeHash() const;
    vx::Reference<vxImage::Image> operator()(const vx::vector<ImageKey>& inputs) const { return onGenerate(inputs); }

protected:
    /// Only called with a generator of the same class.
    virtual int onCompare(const ImageGenerator* other) const = 0;
    virtual std::uint32_t onHash() const = 0;
    /// The image, or null when the inputs give none.
    virtual vx::Reference<vxImage::Image> onGenerate(const vx::vector<ImageKey>& inputs) const = 0;
};

/// How a parameter compares (three-way) and hashes.
inline int compareParameter(int a, int b)
{
    return a < b ? -1 : a > b;
}
/// Red, green, blue, then alpha.
int compareParameter(const vxUtil::Color& a, const vxUtil::Color& b);
inline std::uint32_t hashParameter(int value)
{
    return static_cast<std::uint32_t>(value);
}
inline std::uint32_t hashParameter(const vxUtil::Color& color)
{
    return vxUtil::hashValue(color);
}

/// Holds a generator's parameters, compares by them in order and hashes the
/// class's type hash followed by one word per parameter.
template <class... Params>
class ParameterImageGenerator : public ImageGenerator {
public:
    explicit ParameterImageGenerator(const Params&... params) : mParams(params...) {}

    template <std::size_t I>
    const auto& parameter() const
    {
        return std::get<I>(mParams);
    }

protected:
    int onCompare(const ImageGenerator* other) const override
    {
        const auto& theirs = static_cast<const ParameterImageGenerator*>(other)->mParams;
        int result = 0;
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            // Stops at the first parameter that differs.
            static_cast<void>((((result = compareParameter(std::get<I>(mParams), std::get<I>(theirs))) == 0) && ...));
        }
        (std::index_sequence_for<Params...>());
        return result;
    }

    std::uint32_t onHash() const override
    {
        vx::Hasher hasher;
        hasher.add(getTypeHash());
        std::apply([&](const Params&... params) { (hasher.add(hashParameter(params)), ...); }, mParams);
        return hasher.getHash();
    }

private:
    std::tuple<Params...> mParams;
};

/// Without parameters: all generators of a class are equal.
class ImageGenerator0 : public ParameterImageGenerator<> {};

template <class A>
class ImageGenerator1 : public ParameterImageGenerator<A> {
public:
    using ParameterImageGenerator<A>::ParameterImageGenerator;
};

template <class A, class B>
class ImageGenerator2 : public ParameterImageGenerator<A, B> {
public:
    using ParameterImageGenerator<A, B>::ParameterImageGenerator;
};

template <class A, class B, class C>
class ImageGenerator3 : public ParameterImageGenerator<A, B, C> {
public:
    using ParameterImageGenerator<A, B, C>::ParameterImageGenerator;
};

}  // namespace akRES
