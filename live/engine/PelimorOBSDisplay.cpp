// The preview: the scene drawn into a native window, with the selected item outlined.
#include <obs.h>

#include <X11/Xlib.h>
#include <cmath>
#include <graphics/matrix4.h>
#include <graphics/vec3.h>

#include "live/engine/EngineLog.h"
#include "live/engine/PelimorOBS.h"

// Shows the canvas in a native X window and draws a red outline over the selected items. A shared
// memory preview is tried first when renderPath asks for it and calls drawPreviewPicture;
// otherwise a libobs display calls renderWindow. Both draw the canvas, then drawSelection, whose
// shapes are the vertex buffers built by initPrimitives. m_gate is told of the current preview,
// and told null before that preview is destroyed.
void PelimorOBS::createDisplay(unsigned long window) {
    destroyDisplay();
    if (renderPath.shmPreview && display && window && obs_initialized()) {
        m_shmPreview = ShmPreview::Create(window, [this] { drawPreviewPicture(); });
        if (m_shmPreview) {
            // Channel 0 feeds the main canvas, so without the scene there the preview would have
            // nothing of it to show.
            if (scene) obs_set_output_source(0, obs_scene_get_source(scene));
            m_gate.setPreview(m_shmPreview.get());
            return;
        }
        EngineLog(0, "the preview goes through libobs's display: no shared memory with X");
    }
    // The size stays 0 without a window or when X can't report it; no display is then created and
    // the method ends with no preview.
    uint32_t width = 0, height = 0;
    if (display && window) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(static_cast<Display*>(display), window, &attributes)) {
            width = static_cast<uint32_t>(attributes.width);
            height = static_cast<uint32_t>(attributes.height);
        }
    }
    gs_init_data init = {};
    init.window.id = window;
    init.window.display = display;
    init.cx = width;
    init.cy = height;
    init.format = GS_RGBA;
    init.zsformat = GS_ZS_NONE;
    init.adapter = 0;
    ObsDisplayRef created(
        (width && height && obs_initialized()) ? obs_display_create(&init, 0x4C4C4C) : nullptr);
    if (!created) {
        EngineLog(2, "createDisplay failed!");
        return;
    }
    if (scene) obs_set_output_source(0, obs_scene_get_source(scene));
    // The data pointer is null because renderWindow finds the object through getInstance.
    // destroyDisplay has to pass the same function and data, since libobs matches both on removal.
    obs_display_add_draw_callback(created, &PelimorOBS::renderWindow, nullptr);
    preview = std::move(created);
    m_gate.setPreview(preview.get());
}

void PelimorOBS::destroyDisplay() {
    if (m_shmPreview) {
        // The cast picks the overload, as a bare nullptr would fit both. The gate lets go first,
        // so it never holds a pointer to a destroyed preview.
        m_gate.setPreview(static_cast<ShmPreview*>(nullptr));
        m_shmPreview.reset();
    }
    if (!preview) return;
    m_gate.setPreview(static_cast<obs_display_t*>(nullptr));
    obs_display_remove_draw_callback(preview, &PelimorOBS::renderWindow, nullptr);
    preview.reset();
}

void PelimorOBS::renderWindow(void* data, uint32_t cx, uint32_t cy) {
    obs_video_info ovi;
    if (!obs_get_video_info(&ovi)) return;
    gs_viewport_push();
    gs_projection_push();
    // Drawing is in canvas units and the viewport stretches them over the window, whatever its
    // shape: with a 1440x900 canvas in a 720x720 window, (1440, 900) lands on (720, 720).
    gs_ortho(0.0f, float(ovi.base_width), 0.0f, float(ovi.base_height), -100.0f, 100.0f);
    gs_set_viewport(0, 0, int(cx), int(cy));
    PelimorOBS* self = getInstance();
    if (self->renderPath.plainPreview)
        self->drawPreviewPlain();
    else
        obs_render_main_texture();
    self->drawSelection();
    gs_projection_pop();
    gs_viewport_pop();
}

// Sets no viewport, unlike renderWindow, so the one in force at the call decides where the picture
// lands.
void PelimorOBS::drawPreviewPicture() {
    obs_video_info ovi;
    if (!obs_get_video_info(&ovi)) return;
    gs_projection_push();
    gs_ortho(0.0f, float(ovi.base_width), 0.0f, float(ovi.base_height), -100.0f, 100.0f);
    if (renderPath.plainPreview)
        drawPreviewPlain();
    else
        obs_render_main_texture();
    drawSelection();
    gs_projection_pop();
}

void PelimorOBS::drawPreviewPlain() {
    // As obs_render_main_texture draws it (premultiplied over the display's grey), without the
    // gamma round trip that doubles a software renderer's cost and changes no opaque pixel.
    gs_texture_t* canvas = obs_get_main_texture();
    if (!canvas) return;
    gs_effect_t* effect = obs_get_base_effect(OBS_EFFECT_DEFAULT);
    gs_eparam_t* image = gs_effect_get_param_by_name(effect, "image");
    const bool srgb = gs_framebuffer_srgb_enabled();
    gs_enable_framebuffer_srgb(false);
    gs_blend_state_push();
    // The canvas colour already holds its alpha, hence the factor of one: half-transparent white
    // is stored as 0.5 and over a grey of 0.3 gives 0.5 + 0.3 * 0.5 = 0.65.
    gs_blend_function(GS_BLEND_ONE, GS_BLEND_INVSRCALPHA);
    gs_effect_set_texture(image, canvas);
    while (gs_effect_loop(effect, "Draw")) gs_draw_sprite(canvas, 0, 0, 0);
    gs_blend_state_pop();
    gs_enable_framebuffer_srgb(srgb);
}

void PelimorOBS::drawSelection() {
    gs_effect_t* solid = obs_get_base_effect(OBS_EFFECT_SOLID);
    gs_technique_t* tech = gs_effect_get_technique(solid, "Solid");
    vec4 red;
    vec4_set(&red, 1.0f, 0.0f, 0.0f, 1.0f);
    gs_effect_set_vec4(gs_effect_get_param_by_name(solid, "color"), &red);
    gs_technique_begin(tech);
    gs_technique_begin_pass(tech, 0);
    // The items are drawn inside one technique pass, so drawSelectedItem changes only buffers and
    // matrices.
    if (scene) {
        gs_matrix_push();
        obs_scene_enum_items(scene, &PelimorOBS::drawSelectedItem, this);
        gs_matrix_pop();
    }
    gs_load_vertexbuffer(nullptr);
    gs_technique_end_pass(tech);
    gs_technique_end(tech);
}

bool PelimorOBS::drawSelectedItem(obs_scene_t* scene, obs_sceneitem_t* item, void* param) {
    auto* self = static_cast<PelimorOBS*>(param);
    // Returning true goes on to the next item. The background is locked by createBackgroundSource
    // and so gets no outline.
    if (obs_sceneitem_locked(item)) return true;
    if (!(obs_source_get_output_flags(obs_sceneitem_get_source(item)) & OBS_SOURCE_VIDEO))
        return true;
    if (!obs_sceneitem_selected(item)) return true;

    matrix4 box, inverse;
    // The box maps the unit square onto the item: for an unrotated 200x100 item at (50, 20), (1,
    // 1) becomes (250, 120).
    obs_sceneitem_get_box_transform(item, &box);
    matrix4_inv(&inverse, &box);
    if (!isBoxInvertible(box, inverse)) return true;

    gs_load_vertexbuffer(self->circle);
    gs_matrix_push();
    gs_matrix_mul(&box);
    static const float kHandles[][2] = {{0, 0},    {0, 1},    {1, 0},    {1, 1},
                                        {0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    for (const auto& handle : kHandles) drawHandle(handle[0], handle[1]);
    gs_load_vertexbuffer(self->box);
    gs_draw(GS_LINESTRIP, 0, 0);
    gs_matrix_pop();
    return true;
}

// Sends the unit corners through the box and back. With an item of zero width, (0, 0) and (1, 0)
// land on one point, so at most one of them can return to its start.
bool PelimorOBS::isBoxInvertible(const matrix4& box, const matrix4& inverse) {
    static const float kCorners[][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& corner : kCorners) {
        vec3 point, there, back;
        vec3_set(&point, corner[0], corner[1], 0.0f);
        vec3_transform(&there, &point, &box);
        vec3_transform(&back, &there, &inverse);
        if (std::fabs(back.x - corner[0]) > 0.01f || std::fabs(back.y - corner[1]) > 0.01f)
            return false;
    }
    return true;
}

void PelimorOBS::drawHandle(float x, float y) {
    matrix4 current;
    // The handle's place comes from the item's matrix but its size does not: after the identity,
    // the unit circle is scaled to a radius of 6 canvas units, however large the item is.
    gs_matrix_get(&current);
    vec3 point, position;
    vec3_set(&point, x, y, 0.0f);
    vec3_transform(&position, &point, &current);
    gs_matrix_push();
    gs_matrix_identity();
    gs_matrix_translate(&position);
    gs_matrix_scale3f(6.0f, 6.0f, 1.0f);
    gs_draw(GS_LINESTRIP, 0, 0);
    gs_matrix_pop();
}

void PelimorOBS::initPrimitives() {
    // Vertex buffers can only be made with the graphics context held.
    obs_enter_graphics();
    gs_render_start(true);
    gs_vertex2f(0.0f, 0.0f);
    gs_vertex2f(0.0f, 1.0f);
    gs_vertex2f(1.0f, 1.0f);
    gs_vertex2f(1.0f, 0.0f);
    gs_vertex2f(0.0f, 0.0f);
    box = gs_render_save();

    gs_render_start(true);
    // Steps of 18 degrees give 21 points, the last repeating the first to close the line strip.
    for (int degrees = 0; degrees <= 360; degrees += 18) {
        float a = float(degrees) * float(M_PI) / 180.0f;
        gs_vertex2f(std::cos(a), std::sin(a));
    }
    circle = gs_render_save();
    obs_leave_graphics();
}
