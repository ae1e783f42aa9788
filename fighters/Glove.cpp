/*
 * Swaps a glove's material for one of its two presets, or logs a warning and changes nothing
 * without a renderer.
 */
#include "fighters/Glove.h"

#include "platform/render/MeshRenderer.h"

using namespace platform;

void Glove::SetColor(Color color) {
    MeshRenderer* renderer = render ? render.Get() : GetComponent<MeshRenderer>();
    if (!renderer) {
        Log::Warning("FIGHTER: glove " + (GetGameObject() ? GetGameObject()->Name() : std::string("?")) +
                     " has no renderer to paint");
        return;
    }
    // Any value but Blue paints red.
    renderer->SetMaterial(color == Color::Blue ? blue : red);
}
