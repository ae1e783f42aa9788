#include "platform/ui/UiGlBackend.h"

// epoxy's GL header first: it must come before anything that declares GL
#include <epoxy/gl.h>

#include "platform/engine/Log.h"
#include "platform/ui/UiRenderer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <SDL.h>

#include <algorithm>
#include <string>

namespace platform {

namespace {
// makes the back end's ImGui context current for a scope and puts the previous one back
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }

private:
    ImGuiContext* previous_;
};
} // namespace

Color UiPixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color(0, 0, 0, 0);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

UiGlBackend::UiGlBackend(UiRenderer& renderer) : renderer_(renderer) {
    if (!SDL_GL_GetCurrentContext()) {
        Log::Error("UI: no OpenGL context is current; the UI is not drawn");
        return;
    }
    if (epoxy_gl_version() < 33) {
        Log::Error("UI: OpenGL " + std::to_string(epoxy_gl_version()) +
                   " is older than 3.3; the UI is not drawn");
        return;
    }
    if (renderer_.Fonts().NeedsBuild()) renderer_.Fonts().Build();
    context_ = ImGui::CreateContext(&renderer_.Fonts().Atlas());
    ContextScope scope(context_);
    ImGui::GetIO().IniFilename = nullptr;
    ready_ = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!ready_) Log::Error("UI: the OpenGL back end could not start; the UI is not drawn");
}

UiGlBackend::~UiGlBackend() {
    if (!context_) return;
    {
        ContextScope scope(context_);
        if (ready_) ImGui_ImplOpenGL3_Shutdown();
    }
    ImGui::DestroyContext(context_);
}

void UiGlBackend::Render(Vector2 framebufferSize) {
    if (!ready_) return;
    ContextScope scope(context_);
    renderer_.PrepareFonts();
    // the first frame creates the shaders and the font texture; a rebuilt atlas is uploaded again
    ImGui_ImplOpenGL3_NewFrame();
    int revision = renderer_.Fonts().Revision();
    if (uploadedRevision_ >= 0 && uploadedRevision_ != revision) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    // the texture is on the GPU now; the atlas's copy is made again by the next rebuild
    if (uploadedRevision_ != revision) renderer_.Fonts().Atlas().ClearTexData();
    uploadedRevision_ = revision;
    renderer_.BuildDrawData(framebufferSize);
    ImGui_ImplOpenGL3_RenderDrawData(renderer_.DrawData());
}

UiPixels UiGlBackend::ReadPixels(int x, int y, int width, int height, int framebufferHeight) const {
    UiPixels out;
    if (!ready_ || width <= 0 || height <= 0) return out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(width) * height * 4);
    std::vector<uint8_t> bottomUp(out.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom
    glReadPixels(x, framebufferHeight - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                 bottomUp.data());
    size_t row = static_cast<size_t>(width) * 4;
    for (int r = 0; r < height; ++r)
        std::copy_n(&bottomUp[(height - 1 - r) * row], row, &out.rgba[r * row]);
    return out;
}

} // namespace platform
