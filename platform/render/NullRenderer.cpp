/*
 * Answers pixel reads with a new Image sized by TargetSize, copying no pixels.
 */
#include "platform/render/NullRenderer.h"

namespace platform {

Image NullRenderer::ReadPixels(RenderTargetId target) {
    const glm::ivec2 size = TargetSize(target);
    return Image(size.x, size.y);
}

} // namespace platform
