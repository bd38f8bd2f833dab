// akGR::DrawContext, what a drawing client hands to its emitters.
#pragma once

namespace akGR {

class DrawSystem;

/// The draw system and the client's draw identifier.
struct DrawContext {
    DrawContext(DrawSystem* system, int drawID) : mDrawSystem(system), mDrawID(drawID) {}

    DrawSystem* mDrawSystem;
    int mDrawID;
};

}  // namespace akGR
