// The delegate protocols of the storefront's design page and featured
// screen, which the project card's print panel adopts.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Zuvoroda/Designs/Design.h"

#include <QList>

#include <cstdint>

class QWidget;
class Section;

/// Every message is optional. The page is the storefront's design page.
class ZuvorodaDesignDetailsViewControllerDelegate {
public:
    virtual ~ZuvorodaDesignDetailsViewControllerDelegate() = default;
    /// The user decided to buy `design`.
    virtual void zuvorodaDesignDetailsViewControllerDidBuyDesign(QWidget& /*page*/, Design& /*design*/) {}
    /// May add, remove or change the rows the design's operations gave.
    virtual void customizeSection(Section& /*section*/, Design& /*design*/) {}
};

/// Every message is optional; an answer of none means the delegate does
/// not answer it.
class ZuvorodaFeaturedViewControllerDelegate {
public:
    virtual ~ZuvorodaFeaturedViewControllerDelegate() = default;
    /// False when the delegate does not answer.
    virtual bool zuvorodaFeaturedViewControllerDidBuyDesign(QWidget& /*screen*/, Design& /*design*/) { return false; }
    virtual std::optional<QList<vx::Reference<Design>>> zuvorodaFeaturedViewControllerDesignListForSection(
        QWidget& /*screen*/, std::int32_t /*section*/)
    {
        return std::nullopt;
    }
    virtual std::optional<std::int32_t> zuvorodaFeaturedViewControllerDesignListStateForSection(
        QWidget& /*screen*/, std::int32_t /*section*/)
    {
        return std::nullopt;
    }
    virtual void customizeSection(Section& /*section*/, Design& /*design*/) {}
};
