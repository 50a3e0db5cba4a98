/*
 * Adds up what a frame would cost: the world's shadow and scene batches, the sky and particles
 * when there is a camera, and two triangles for each UI quad. The totals start afresh on each
 * render, so stats_ describes the last frame alone. A request for a picture is refused with a
 * message.
 */
#include "backends/headless/HeadlessRenderer.h"

namespace ch {

void HeadlessRenderer::render(const RenderInput& in) {
    static const std::vector<Object*> none;
    batcher_.gather(in.roots ? *in.roots : none, in.size);
    // Everything the GL backend would have uploaded is taken.
    for (RenderGroup& g : batcher_.groups()) g.clearDirty();
    stats_ = RenderStats{};
    // With a camera: the shadow pass, the sky, then the scene.
    const bool camera = batcher_.look().hasCamera;
    // The sky counts as one draw call and one triangle.
    stats_.drawCalls = batcher_.shadowDrawCalls() + (camera ? 1 : 0) + batcher_.sceneDrawCalls();
    stats_.triangles = batcher_.shadowTriangles() + (camera ? 1 : 0) + batcher_.sceneTriangles();
    if (camera) {
        // Runs after the batcher's gather, whose look holds the camera position it needs.
        particles_.gather(in.roots ? *in.roots : none, batcher_.look().cameraPosition, particleClock(),
                          batcher_.quality().tier);
        stats_.drawCalls += particles_.drawCalls();
        stats_.triangles += particles_.triangles();
    }
    for (const UIDrawList* list : {in.ui, in.overlays}) {
        if (!list) continue;
        stats_.drawCalls += uiBatchCount(*list);
        stats_.triangles += long(list->quads.size()) * 2;
    }
}

bool HeadlessRenderer::screenshot(const std::string& file, std::string& error) {
    error = file + ": no picture to save: a headless run draws nothing (run with --window under a display)";
    return false;
}

}  // namespace ch
