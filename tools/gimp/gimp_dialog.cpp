// The dialog: a live preview of the drawable rendered through the module at
// the preview's scale, and the settings grouped as the plug-in's own dialog
// groups them (shape, surface, light, reflection, colour effects, blend),
// with the pickers' pictures, two light pads, colour buttons, picture files,
// the looks, presets, Randomize and Reset.
#include "gimp_dialog.h"

#include <libgimp/gimpui.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "core/random.h"
#include "look_fit.h"
#include "look_options.h"
#include "look_table.h"
#include "module_workspace.h"
#include "plugin_settings.h"
#include "preview/randomizer.h"
#include "settings_options.h"
#include "user_settings.h"

namespace {

// Reset's response is positive, so it can't clash with GTK's own response codes, which are
// negative. kPadSide is the requested width and height of a light pad in pixels; a pad allocated
// exactly 96 by 96 gets a disc of radius 96 / 2 - 4 = 44.
enum { kResponseReset = 1, kPadSide = 96 };

// The picture tables are indexed by a setting's value minus its minimum, so entry order must
// follow the value order and each table needs an entry for every value in the range. The numbers
// go into the file names: 146 gives bitmap146.bmp.
const int kShapePictures[] = {146, 152, 153, 154, 155, 156, 157, 160, 163, 161, 162, 166, 168};
const int kTexturePictures[] = {187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199};
const int kBlendPictures[] = {169, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185};

// Ties a setting's name to its widget so that SyncWidgets can look the value up again. The name is
// a borrowed pointer, here and in the two structs below; string literals are passed, so it
// outlives the dialog.
struct Slider {
    const char* name;
    GtkObject* adjustment;
};

struct Picker {
    const char* name;
    GtkWidget* combo;
};

struct ColourButton {
    const char* name;
    GtkWidget* button;
};

// Shared by every signal handler through its data pointer. Handlers write the settings into s and
// then call SettingsChanged, which queues a render of a copy of s. The light pads change only the
// direction vectors, so RederiveLightAngles is run on whatever leaves this record: the copy
// rendered, the copy saved and the result handed back.
struct DialogState {
    DrawableTarget target;
    FilterSettings s;
    GtkWidget* dialog = nullptr;
    GtkWidget* preview = nullptr;
    GtkWidget* pads[2] = {nullptr, nullptr};
    GtkWidget* environmentFile = nullptr;
    GtkWidget* textureFile = nullptr;
    GtkWidget* looks = nullptr;
    std::vector<Slider> sliders;
    std::vector<Picker> pickers;
    std::vector<ColourButton> colours;
    // Opened by the first use of Randomize and kept, so that later draws go on with the same
    // random sequence.
    std::unique_ptr<ModuleWorkspace> randomizer;
    // True while SyncWidgets moves the controls. It holds back renders only; the handlers still
    // write their values into s.
    bool syncing = false;
    guint pending = 0;      // idle source of a queued preview render
    gint64 changedAt = 0;   // when the last setting changed
    FILE* trace = nullptr;  // LUSTRATA_GIMP_TRACE: one line per preview drawn
};

// The pickers' pictures: installed beside the plug-in, else in the sources.
std::string PickersFolder() {
    // readlink adds no terminator, so one byte of the buffer is held back for it.
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        std::string folder(self);
        // The program's name is cut off and replaced: /a/b/lustrata becomes /a/b/pickers. The
        // folder counts only if it exists, otherwise the compiled-in path below is used.
        folder = folder.substr(0, folder.find_last_of('/')) + "/pickers";
        if (g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) return folder;
    }
    return LUSTRATA_PICKERS;
}

// Reads a field by name through its JSON text. The parse is decimal and stops at the first
// character that is not part of a whole number, so text that doesn't start with a number gives 0.
long FieldNumber(const FilterSettings& s, const char* name) {
    return strtol(FieldValueAsJson(s, name).c_str(), nullptr, 10);
}

// Writes a field by name by handing the option parser a "name=value" text, such as "radius=25", so
// controls need no code of their own for each field.
void SetField(FilterSettings* s, const char* name, const std::string& value) {
    std::string error;
    ApplyRawSettingOption(s, std::string(name) + "=" + value, &error);
}

// Returns a pointer into the record itself, to three 16-bit channels, so a write through it
// changes the settings at once. A name other than the first two gives light 2's colour.
uint16* ColourField(FilterSettings* s, const char* name) {
    if (strcmp(name, "tarnishColor") == 0) return s->tarnishColor;
    if (strcmp(name, "light1Color") == 0) return s->light1Color;
    return s->light2Color;
}

// Renders the visible part of the drawable and draws it into the preview.
void RenderPreviewNow(DialogState* d) {
    GimpPreview* preview = GIMP_PREVIEW(d->preview);
    // With the preview's own check box off nothing is read or rendered; this comes first because
    // the render is the costly part.
    if (!gimp_preview_get_update(preview)) return;
    gint x = 0, y = 0, width = 0, height = 0;
    gimp_preview_get_position(preview, &x, &y);
    gimp_preview_get_size(preview, &width, &height);
    if (width <= 0 || height <= 0) return;
    LayerPixels part;
    std::vector<uint8_t> mask;
    ReadTargetPart(d->target, x, y, width, height, &part, &mask);
    // Taken before the render because RenderLayer works on part in place. The untouched pixels are
    // needed only for blending through a selection, so without one the copy stays empty.
    const std::vector<uint8_t> original =
        d->target.selection ? InterleavedPixels(part) : std::vector<uint8_t>();
    std::string error;
    // A copy, so that the angles derived for this render don't flow back into the dialog's
    // settings.
    FilterSettings s = d->s;
    RederiveLightAngles(&s);
    // With a selection GIMP blends the result through it when it merges; the
    // preview does the same here. Without one the layer's alpha is blended
    // by the render, as in the run.
    if (!RenderLayer(&part, s, mask, !d->target.selection, nullptr, &error)) return;
    const std::vector<uint8_t> pixels = InterleavedPixels(part);
    // Bytes per pixel, from which the row stride follows: three planes with alpha make 4, so a
    // part 200 pixels wide has rows of 800 bytes.
    const int bytes = part.planes + (part.alpha.empty() ? 0 : 1);
    if (d->target.selection) {
        // Drawn straight into the preview's area: the drawable preview's own
        // blending misplaces rows when its view is wider than the selection.
        gimp_preview_area_mask(GIMP_PREVIEW_AREA(gimp_preview_get_area(preview)), x - preview->xmin,
                               y - preview->ymin, width, height, gimp_drawable_type(d->target.drawable),
                               original.data(), width * bytes, pixels.data(), width * bytes, mask.data(),
                               width);
    } else {
        gimp_preview_draw_buffer(preview, pixels.data(), width * bytes);
    }
    if (d->trace != nullptr) {
        // An FNV-1a hash of the pixel bytes, left to wrap at 32 bits. Equal pixels give equal
        // hashes, so two trace lines can be compared without keeping the pictures.
        uint32_t hash = 2166136261u;
        for (uint8_t b : pixels) hash = (hash ^ b) * 16777619u;
        // Microseconds since the last change, turned into milliseconds: 25000 gives 25.0. Before
        // the first change it is -1. A redraw caused by scrolling is also measured from the last
        // change, so it can show a long time.
        const double ms = d->changedAt > 0 ? (double)(g_get_monotonic_time() - d->changedAt) / 1000.0 : -1.0;
        fprintf(d->trace, "preview %08x %dx%d+%d+%d radius=%ld after %.1f ms\n", hash, width, height, x, y,
                FieldNumber(d->s, "radius"), ms);
        // Flushed line by line so that a program watching the file sees each preview as it is
        // drawn.
        fflush(d->trace);
    }
}

// Runs once for each queued render. pending is cleared first because returning FALSE removes the
// source: a stale id would keep SettingsChanged from ever queuing another render, and would be
// removed a second time when the dialog closes.
gboolean RenderWhenIdle(gpointer data) {
    DialogState* d = (DialogState*)data;
    d->pending = 0;
    RenderPreviewNow(d);
    return FALSE;
}

// A change is drawn as soon as GTK is idle; changes in between join it.
void SettingsChanged(DialogState* d) {
    if (d->syncing) return;
    // Updated even when a render is already queued. Three changes before GTK is idle give one
    // render, timed from the third.
    d->changedAt = g_get_monotonic_time();
    if (d->pending == 0) d->pending = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, RenderWhenIdle, d, nullptr);
}

// The preview widget asks for this itself, for instance after its view has moved. It draws at once
// and leaves pending alone, so a render already queued still follows.
void OnInvalidated(GimpPreview*, gpointer data) {
    RenderPreviewNow((DialogState*)data);
}

// Serves every slider: the setting's name travels on the adjustment as object data, put there by
// AddSlider. The value is rounded to a whole number, so 24.6 on the radius slider is stored as 25.
void OnSlider(GtkAdjustment* adjustment, gpointer data) {
    DialogState* d = (DialogState*)data;
    const char* name = (const char*)g_object_get_data(G_OBJECT(adjustment), "setting");
    SetField(&d->s, name, std::to_string((long)lround(gtk_adjustment_get_value(adjustment))));
    SettingsChanged(d);
}

// Turns the chosen row back into a setting value by adding the setting's minimum, which AddPicker
// stored as "first". With a minimum of 1, row 2 means value 3.
void OnPicker(GtkComboBox* combo, gpointer data) {
    DialogState* d = (DialogState*)data;
    const char* name = (const char*)g_object_get_data(G_OBJECT(combo), "setting");
    const long first = (long)GPOINTER_TO_INT(g_object_get_data(G_OBJECT(combo), "first"));
    SetField(&d->s, name, std::to_string(first + gtk_combo_box_get_active(combo)));
    SettingsChanged(d);
}

void OnColour(GimpColorButton* button, gpointer data) {
    DialogState* d = (DialogState*)data;
    const char* name = (const char*)g_object_get_data(G_OBJECT(button), "setting");
    GimpRGB rgb;
    gimp_color_button_get_color(button, &rgb);
    uint16* c = ColourField(&d->s, name);
    const double v[3] = {rgb.r, rgb.g, rgb.b};
    // The button gives channels from 0 to 1 and the record holds 0 to 65535, so 0.5 becomes 32768
    // after rounding. Clamping first keeps the cast to 16 bits in range.
    for (int k = 0; k < 3; ++k) c[k] = (uint16)lround(CLAMP(v[k], 0.0, 1.0) * 65535.0);
    SettingsChanged(d);
}

void OnPictureFile(GtkFileChooserButton* chooser, gpointer data) {
    DialogState* d = (DialogState*)data;
    gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
    // The chooser returns null when it has no local file to name; the settings then stay as they
    // are. Otherwise the string belongs to this handler, which frees it below.
    if (path == nullptr) return;
    const bool texture = GTK_WIDGET(chooser) == d->textureFile;
    // The comparison is strict so that at least one zero byte remains as the terminator. The whole
    // field is cleared first, which leaves nothing of a longer earlier path behind the new one. A
    // path that doesn't fit leaves the field unchanged.
    if (strlen(path) < (size_t)kPathFieldSize) {
        char* field = texture ? d->s.texturePath : d->s.environmentPath;
        memset(field, 0, kPathFieldSize);
        memcpy(field, path, strlen(path));
        // A texture picture takes effect together with this preset value; an environment picture
        // has no such companion field.
        if (texture) d->s.texturePreset = 13;
    }
    g_free(path);
    SettingsChanged(d);
}

// The light pads: the direction seen from the viewer, dragged inside a disc.
float* PadDirection(DialogState* d, GtkWidget* pad) {
    // The pads are told apart by comparing widgets, so pads[0] must hold the first pad before
    // either one is drawn or dragged. In the vector x grows to the right and y downwards, as on
    // the screen, and z points at the viewer.
    return pad == d->pads[0] ? d->s.light1Direction : d->s.light2Direction;
}

gboolean OnPadExpose(GtkWidget* pad, GdkEventExpose*, gpointer data) {
    DialogState* d = (DialogState*)data;
    // Written once for each pad: the "traced" mark only has to be non-null, and the pad's own
    // pointer serves for that.
    if (d->trace != nullptr && g_object_get_data(G_OBJECT(pad), "traced") == nullptr) {
        // Where the pad is on the screen, for a test that drags it.
        gint x = 0, y = 0;
        gdk_window_get_origin(pad->window, &x, &y);
        fprintf(d->trace, "pad %d at %d %d size %d %d\n", pad == d->pads[0] ? 1 : 2, x, y,
                pad->allocation.width, pad->allocation.height);
        fflush(d->trace);
        g_object_set_data(G_OBJECT(pad), "traced", pad);
    }
    cairo_t* cr = gdk_cairo_create(pad->window);
    const double side =
        pad->allocation.width < pad->allocation.height ? pad->allocation.width : pad->allocation.height;
    // The disc is centred and keeps 4 pixels clear of the shorter side. OnPadDrag uses the same
    // centre and radius; if the two differed, the marker would not sit under the pointer.
    const double cx = pad->allocation.width / 2.0, cy = pad->allocation.height / 2.0, r = side / 2.0 - 4;
    const float* dir = PadDirection(d, pad);
    // A sphere lit from the light's direction shows where it comes from.
    cairo_pattern_t* shade =
        cairo_pattern_create_radial(cx + dir[0] * r * 0.6, cy + dir[1] * r * 0.6, r * 0.05, cx, cy, r);
    const uint16* c = pad == d->pads[0] ? d->s.light1Color : d->s.light2Color;
    // The highlight takes the light's colour, lifted so that it stays visible: a channel of 0 is
    // drawn at 0.45 and a full one at 1.0. A black light therefore still shows as a grey sphere.
    cairo_pattern_add_color_stop_rgb(shade, 0, 0.45 + c[0] / 65535.0 * 0.55, 0.45 + c[1] / 65535.0 * 0.55,
                                     0.45 + c[2] / 65535.0 * 0.55);
    cairo_pattern_add_color_stop_rgb(shade, 1, 0.16, 0.17, 0.19);
    cairo_arc(cr, cx, cy, r, 0, 2 * G_PI);
    cairo_set_source(cr, shade);
    // The fill keeps the path, so the outline below is stroked along the same circle.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The context holds its own reference to the pattern, so this one can be dropped here.
    cairo_pattern_destroy(shade);
    const double px = cx + dir[0] * r, py = cy + dir[1] * r;
    cairo_arc(cr, px, py, 5, 0, 2 * G_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return TRUE;
}

// Turns a pointer position into a unit vector. On a pad of 96 by 96 the radius is 44, so a pointer
// at (70, 48) gives x = 22 / 44 = 0.5, y = 0 and z = sqrt(0.75), about 0.87.
gboolean OnPadDrag(GtkWidget* pad, double ex, double ey, DialogState* d) {
    const double side =
        pad->allocation.width < pad->allocation.height ? pad->allocation.width : pad->allocation.height;
    const double r = side / 2.0 - 4;
    double x = (ex - pad->allocation.width / 2.0) / r, y = (ey - pad->allocation.height / 2.0) / r;
    const double length = sqrt(x * x + y * y);
    // Outside the disc the point is pulled back to the rim along the same line: (1.2, 1.6) has
    // length 2 and becomes (0.6, 0.8). There z is about 0 and the light comes from the side.
    if (length > 1.0) {
        x /= length;
        y /= length;
    }
    float* dir = PadDirection(d, pad);
    dir[0] = (float)x;
    dir[1] = (float)y;
    // At the rim rounding can push the sum slightly above 1; fmax keeps the root from turning into
    // NaN.
    dir[2] = (float)sqrt(fmax(0.0, 1.0 - x * x - y * y));
    gtk_widget_queue_draw(pad);
    SettingsChanged(d);
    return TRUE;
}

// A press already moves the light, so a single click places it without a drag.
gboolean OnPadPress(GtkWidget* pad, GdkEventButton* event, gpointer data) {
    return OnPadDrag(pad, event->x, event->y, (DialogState*)data);
}

gboolean OnPadMotion(GtkWidget* pad, GdkEventMotion* event, gpointer data) {
    // Motion without the first button held is passed on unhandled.
    if (!(event->state & GDK_BUTTON1_MASK)) return FALSE;
    return OnPadDrag(pad, event->x, event->y, (DialogState*)data);
}

// Puts every control at the record's values without rendering for each.
void SyncWidgets(DialogState* d) {
    // Setting a control fires its handler, which writes the value back into s and calls
    // SettingsChanged. The flag makes that call return early, so a caller that wants the new
    // values drawn must call SettingsChanged itself once this is done.
    d->syncing = true;
    for (Slider& slider : d->sliders)
        gtk_adjustment_set_value(GTK_ADJUSTMENT(slider.adjustment), (double)FieldNumber(d->s, slider.name));
    for (Picker& picker : d->pickers) {
        const long first = (long)GPOINTER_TO_INT(g_object_get_data(G_OBJECT(picker.combo), "first"));
        // The reverse of OnPicker: with a minimum of 1, value 3 selects row 2.
        gtk_combo_box_set_active(GTK_COMBO_BOX(picker.combo), (int)(FieldNumber(d->s, picker.name) - first));
    }
    for (ColourButton& colour : d->colours) {
        const uint16* c = ColourField(&d->s, colour.name);
        GimpRGB rgb;
        gimp_rgb_set(&rgb, c[0] / 65535.0, c[1] / 65535.0, c[2] / 65535.0);
        gimp_rgb_set_alpha(&rgb, 1.0);
        gimp_color_button_set_color(GIMP_COLOR_BUTTON(colour.button), &rgb);
    }
    // An empty path clears the chooser, so a file picked earlier doesn't stay on show after a
    // reset or a new preset.
    if (d->s.environmentPath[0] != '\0')
        gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(d->environmentFile), d->s.environmentPath);
    else
        gtk_file_chooser_unselect_all(GTK_FILE_CHOOSER(d->environmentFile));
    if (d->s.texturePath[0] != '\0')
        gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(d->textureFile), d->s.texturePath);
    else
        gtk_file_chooser_unselect_all(GTK_FILE_CHOOSER(d->textureFile));
    // The pads hold no value of their own; their expose handler reads the direction and colour
    // from s, so a redraw is all they need.
    for (GtkWidget* pad : d->pads) gtk_widget_queue_draw(pad);
    d->syncing = false;
}

// The common end of looks, loaded presets, Randomize and Reset. The order matters: the record is
// set first because SyncWidgets reads from it, and the render is queued last, when the guard is
// down, so all controls together cost one render.
void ReplaceSettings(DialogState* d, const FilterSettings& s) {
    d->s = StorableSettings(s);
    SyncWidgets(d);
    SettingsChanged(d);
}

void ShowError(DialogState* d, const std::string& message) {
    // The message goes through "%s" so that a percent sign in it, from a file name for instance,
    // isn't read as a format.
    GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(d->dialog), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                            GTK_BUTTONS_CLOSE, "%s", message.c_str());
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

void OnLook(GtkComboBox* combo, gpointer data) {
    DialogState* d = (DialogState*)data;
    const int index = gtk_combo_box_get_active(combo);
    // Row 0 is the "(choose a look)" prompt and -1 means no row; neither names a look.
    if (d->syncing || index <= 0) return;
    LookOptions look;
    // The rows were added in the order of Looks() after the prompt, so row 3 is Looks()[2].
    look.look = Looks()[(size_t)index - 1].name;
    FilterSettings s{};
    std::string error;
    // The look is built in a separate record, so a failure leaves the current settings as they
    // were.
    if (!BuildLook(look, &s, &error)) {
        ShowError(d, error);
        return;
    }
    // The look's bevel fits the selection, as when a script names the look.
    LayerPixels layer;
    std::vector<uint8_t> mask;
    // Reads the whole drawable instead of the previewed part, so the fit doesn't depend on where
    // the preview is scrolled or how large it is.
    ReadTargetPart(d->target, 0, 0, gimp_drawable_width(d->target.drawable),
                   gimp_drawable_height(d->target.drawable), &layer, &mask);
    FitLookToSelection(look, mask, layer.width, layer.height, &s);
    ReplaceSettings(d, s);
}

GtkFileFilter* PresetFilter() {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, "Lustrata presets (*.q9q)");
    // File patterns are matched by case, hence one for each spelling of the extension.
    gtk_file_filter_add_pattern(filter, "*.q9q");
    gtk_file_filter_add_pattern(filter, "*.Q9Q");
    return filter;
}

void OnLoad(GtkButton*, gpointer data) {
    DialogState* d = (DialogState*)data;
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        "Load Lustrata Preset", GTK_WINDOW(d->dialog), GTK_FILE_CHOOSER_ACTION_OPEN, GTK_STOCK_CANCEL,
        GTK_RESPONSE_CANCEL, GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT, nullptr);
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), PresetFilter());
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), (LooksFolder() + "presets").c_str());
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
        gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
        // Loaded into a fresh record that replaces the current settings only on success; a file
        // that can't be read leaves dialog and preview untouched.
        FilterSettings s{};
        std::string error;
        if (LoadPresetFile(path, &s, &error)) {
            ReplaceSettings(d, s);
        } else {
            ShowError(d, error);
        }
        g_free(path);
    }
    gtk_widget_destroy(chooser);
}

void OnSave(GtkButton*, gpointer data) {
    DialogState* d = (DialogState*)data;
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        "Save Lustrata Preset", GTK_WINDOW(d->dialog), GTK_FILE_CHOOSER_ACTION_SAVE, GTK_STOCK_CANCEL,
        GTK_RESPONSE_CANCEL, GTK_STOCK_SAVE, GTK_RESPONSE_ACCEPT, nullptr);
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), PresetFilter());
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), "Untitled.q9q");
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
        gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
        std::string file = path;
        // A name without either spelling of the extension gets one: "gold" is saved as "gold.q9q",
        // while "gold.Q9Q" stays as it is.
        if (!g_str_has_suffix(path, ".q9q") && !g_str_has_suffix(path, ".Q9Q")) file += ".q9q";
        std::string error;
        // The angles are derived on a copy, so saving changes nothing in the dialog.
        FilterSettings s = d->s;
        RederiveLightAngles(&s);
        if (!SavePresetFile(file, s, &error)) ShowError(d, error);
        g_free(path);
    }
    gtk_widget_destroy(chooser);
}

void OnRandomize(GtkButton*, gpointer data) {
    DialogState* d = (DialogState*)data;
    // The workspace is opened and seeded from the clock just once; seeding on each click would
    // start a new sequence every time. If opening fails, the settings stay and the next click
    // tries again.
    if (!d->randomizer) {
        std::string error;
        d->randomizer = OpenWorkspace(d->s, false, &error);
        if (!d->randomizer) return;
        SeedRandom(d->randomizer->g(), (uint32)g_get_real_time());
    }
    ModuleWorkspace* w = d->randomizer.get();
    // The kept workspace still holds the previous draw, so the dialog's present settings are put
    // in before each new one.
    w->settings = StorableSettings(d->s);
    RandomizeSettings(w->g());
    FilterSettings s = DetachedSettings(*w);
    RederiveLightAngles(&s);
    ReplaceSettings(d, s);
}

// Handles Reset alone; OK and Cancel go on to gimp_dialog_run, which ends on them.
void OnResponse(GtkDialog* dialog, gint response, gpointer data) {
    if (response != kResponseReset) return;
    DialogState* d = (DialogState*)data;
    FilterSettings s{};
    SetDefaultSettings(&s);
    RederiveLightAngles(&s);
    // Back to the prompt. This fires OnLook, which returns at row 0 and so doesn't disturb the
    // defaults set next.
    gtk_combo_box_set_active(GTK_COMBO_BOX(d->looks), 0);
    ReplaceSettings(d, s);
    // Keeps the response from the handler that gimp_dialog_run connects later; without this, Reset
    // would close the dialog.
    g_signal_stop_emission_by_name(dialog, "response");
}

// A table of labelled rows inside a frame with a bold title, as GIMP's
// filters lay out their groups.
GtkWidget* Group(GtkWidget* parent, const char* title, int rows) {
    GtkWidget* frame = gimp_frame_new(title);
    gtk_box_pack_start(GTK_BOX(parent), frame, FALSE, FALSE, 0);
    // Three columns because a GIMP scale entry fills three cells: label, scale and number box.
    GtkWidget* table = gtk_table_new(rows, 3, FALSE);
    gtk_table_set_col_spacings(GTK_TABLE(table), 6);
    gtk_table_set_row_spacings(GTK_TABLE(table), 3);
    gtk_container_add(GTK_CONTAINER(frame), table);
    return table;
}

void AddSlider(DialogState* d, GtkWidget* table, int row, const char* label, const char* name) {
    // Range and tooltip come from the settings table. The result is used without a check, so the
    // name must be one the table knows.
    const UserSetting* u = FindUserSetting(name);
    GtkObject* adjustment =
        gimp_scale_entry_new(GTK_TABLE(table), 0, row, label, 160, 5, (double)FieldNumber(d->s, name),
                             (double)u->min, (double)u->max, 1, 10, 0, TRUE, 0, 0, u->meaning, nullptr);
    // Only the pointer is stored, so the name must live as long as the widget. The handler is
    // connected after the start value is set, so building the slider doesn't count as a change.
    g_object_set_data(G_OBJECT(adjustment), "setting", (gpointer)name);
    g_signal_connect(adjustment, "value-changed", G_CALLBACK(OnSlider), d);
    d->sliders.push_back(Slider{name, adjustment});
}

// A picker: the choices of a setting with the pictures of the plug-in's
// own pickers.
void AddPicker(DialogState* d, GtkWidget* table, int row, const char* label, const char* name,
               const int* pictures) {
    const UserSetting* u = FindUserSetting(name);
    GtkListStore* store = gtk_list_store_new(2, GDK_TYPE_PIXBUF, G_TYPE_STRING);
    // One row for each value, in order and without gaps. OnPicker and SyncWidgets rely on this
    // when they convert between row and value by adding or taking off the minimum.
    for (long v = u->min; v <= u->max; ++v) {
        // Stays null when the picker has no pictures or the file can't be loaded; the row then
        // shows its text alone.
        GdkPixbuf* picture = nullptr;
        if (pictures != nullptr) {
            const std::string file =
                PickersFolder() + "/bitmap" + std::to_string(pictures[v - u->min]) + ".bmp";
            picture = gdk_pixbuf_new_from_file_at_size(file.c_str(), 40, 28, nullptr);
        }
        GtkTreeIter iter;
        gtk_list_store_append(store, &iter);
        gtk_list_store_set(store, &iter, 0, picture, 1, u->choices[v - u->min], -1);
        // The store keeps its own reference to the picture, as the combo box does to the store
        // below.
        if (picture != nullptr) g_object_unref(picture);
    }
    GtkWidget* combo = gtk_combo_box_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    GtkCellRenderer* icon = gtk_cell_renderer_pixbuf_new();
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(combo), icon, FALSE);
    gtk_cell_layout_set_attributes(GTK_CELL_LAYOUT(combo), icon, "pixbuf", 0, nullptr);
    GtkCellRenderer* text = gtk_cell_renderer_text_new();
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(combo), text, TRUE);
    gtk_cell_layout_set_attributes(GTK_CELL_LAYOUT(combo), text, "text", 1, nullptr);
    g_object_set_data(G_OBJECT(combo), "setting", (gpointer)name);
    g_object_set_data(G_OBJECT(combo), "first", GINT_TO_POINTER((int)u->min));
    // Selected before the handler is connected, so the start value isn't taken for a change.
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), (int)(FieldNumber(d->s, name) - u->min));
    g_signal_connect(combo, "changed", G_CALLBACK(OnPicker), d);
    gimp_table_attach_aligned(GTK_TABLE(table), 0, row, label, 0.0, 0.5, combo, 2, FALSE);
    d->pickers.push_back(Picker{name, combo});
}

void AddColour(DialogState* d, GtkWidget* table, int row, const char* label, const char* name) {
    const uint16* c = ColourField(&d->s, name);
    GimpRGB rgb;
    gimp_rgb_set(&rgb, c[0] / 65535.0, c[1] / 65535.0, c[2] / 65535.0);
    gimp_rgb_set_alpha(&rgb, 1.0);
    GtkWidget* button = gimp_color_button_new(label, 48, 20, &rgb, GIMP_COLOR_AREA_FLAT);
    // Reports colours while the user is still moving in the colour dialog, so the preview follows
    // along.
    gimp_color_button_set_update(GIMP_COLOR_BUTTON(button), TRUE);
    g_object_set_data(G_OBJECT(button), "setting", (gpointer)name);
    g_signal_connect(button, "color-changed", G_CALLBACK(OnColour), d);
    gimp_table_attach_aligned(GTK_TABLE(table), 0, row, label, 0.0, 0.5, button, 1, TRUE);
    d->colours.push_back(ColourButton{name, button});
}

// OnPictureFile tells the two choosers apart by comparing with d->textureFile, so the caller must
// keep the returned widget in the right field.
GtkWidget* AddPictureFile(DialogState* d, GtkWidget* table, int row, const char* label, const char* title) {
    GtkWidget* chooser = gtk_file_chooser_button_new(title, GTK_FILE_CHOOSER_ACTION_OPEN);
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, "Pictures (BMP, PNG, JPEG)");
    for (const char* pattern : {"*.bmp", "*.BMP", "*.png", "*.PNG", "*.jpg", "*.JPG", "*.jpeg"})
        gtk_file_filter_add_pattern(filter, pattern);
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), LooksFolder().c_str());
    g_signal_connect(chooser, "file-set", G_CALLBACK(OnPictureFile), d);
    gimp_table_attach_aligned(GTK_TABLE(table), 0, row, label, 0.0, 0.5, chooser, 2, FALSE);
    return chooser;
}

GtkWidget* AddPad(DialogState* d, GtkWidget* box, const char* caption) {
    GtkWidget* column = gtk_vbox_new(FALSE, 2);
    gtk_box_pack_start(GTK_BOX(box), column, FALSE, FALSE, 0);
    GtkWidget* pad = gtk_drawing_area_new();
    gtk_widget_set_size_request(pad, kPadSide, kPadSide);
    // A drawing area gets no mouse events unless it asks for them. Motion is requested only while
    // the first button is down.
    gtk_widget_add_events(pad, GDK_BUTTON_PRESS_MASK | GDK_BUTTON1_MOTION_MASK);
    gtk_widget_set_tooltip_text(pad, "Drag to move the light");
    g_signal_connect(pad, "expose-event", G_CALLBACK(OnPadExpose), d);
    g_signal_connect(pad, "button-press-event", G_CALLBACK(OnPadPress), d);
    g_signal_connect(pad, "motion-notify-event", G_CALLBACK(OnPadMotion), d);
    gtk_box_pack_start(GTK_BOX(column), pad, FALSE, FALSE, 0);
    GtkWidget* label = gtk_label_new(caption);
    gtk_box_pack_start(GTK_BOX(column), label, FALSE, FALSE, 0);
    return pad;
}

// An underscore in the text marks the next letter as the keyboard shortcut, so "Loa_d..." answers
// to Alt+D.
GtkWidget* Button(const char* text, const char* tooltip, GCallback callback, DialogState* d) {
    GtkWidget* button = gtk_button_new_with_mnemonic(text);
    gtk_widget_set_tooltip_text(button, tooltip);
    g_signal_connect(button, "clicked", callback, d);
    return button;
}

// Each group's row numbers must fit the table made for it. The setting names must match those in
// the settings table, since every control is bound to its field by name alone.
void BuildControls(DialogState* d, GtkWidget* columns) {
    GtkWidget* left = gtk_vbox_new(FALSE, 12);
    GtkWidget* right = gtk_vbox_new(FALSE, 12);
    gtk_box_pack_start(GTK_BOX(columns), left, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(columns), right, FALSE, FALSE, 0);

    GtkWidget* t = Group(left, "Shape", 3);
    AddPicker(d, t, 0, "_Shape:", "shape", kShapePictures);
    AddSlider(d, t, 1, "Radi_us:", "radius");
    AddSlider(d, t, 2, "Hei_ght:", "height");

    t = Group(left, "Surface", 6);
    AddPicker(d, t, 0, "Te_xture:", "texturePreset", kTexturePictures);
    d->textureFile = AddPictureFile(d, t, 1, "Texture file:", "Choose a Texture Picture");
    AddSlider(d, t, 2, "De_pth:", "textureAmount");
    AddSlider(d, t, 3, "Sc_ale:", "textureScale");
    AddSlider(d, t, 4, "Offset X:", "textureOffsetX");
    AddSlider(d, t, 5, "Offset Y:", "textureOffsetY");

    t = Group(left, "Blend", 1);
    AddPicker(d, t, 0, "_Blend:", "blendMode", kBlendPictures);

    // Built by hand instead of with Group, because the pads sit above the table inside the same
    // frame.
    GtkWidget* lightFrame = gimp_frame_new("Light");
    gtk_box_pack_start(GTK_BOX(right), lightFrame, FALSE, FALSE, 0);
    GtkWidget* lightBox = gtk_vbox_new(FALSE, 6);
    gtk_container_add(GTK_CONTAINER(lightFrame), lightBox);
    GtkWidget* padRow = gtk_hbox_new(FALSE, 18);
    gtk_box_pack_start(GTK_BOX(lightBox), padRow, FALSE, FALSE, 0);
    // The slot decides which light a pad moves: 0 is light 1, and the other is light 2.
    d->pads[0] = AddPad(d, padRow, "Light 1");
    d->pads[1] = AddPad(d, padRow, "Light 2");
    t = gtk_table_new(4, 3, FALSE);
    gtk_table_set_col_spacings(GTK_TABLE(t), 6);
    gtk_table_set_row_spacings(GTK_TABLE(t), 3);
    gtk_box_pack_start(GTK_BOX(lightBox), t, FALSE, FALSE, 0);
    AddColour(d, t, 0, "Light 1 colour:", "light1Color");
    AddColour(d, t, 1, "Light 2 colour:", "light2Color");
    AddSlider(d, t, 2, "G_loss:", "gloss");
    AddSlider(d, t, 3, "Glar_e:", "glare");

    t = Group(right, "Reflection", 4);
    d->environmentFile = AddPictureFile(d, t, 0, "Environment:", "Choose an Environment Picture");
    AddPicker(d, t, 1, "Turn:", "environmentTurns", nullptr);
    AddSlider(d, t, 2, "Re_flection:", "reflection");
    AddSlider(d, t, 3, "Glassi_ness:", "glassiness");

    t = Group(right, "Colour Effects", 7);
    AddSlider(d, t, 0, "_Iridescence:", "iridescence");
    AddSlider(d, t, 1, "Fil_m colours:", "iriColors");
    AddSlider(d, t, 2, "_Tarnish:", "tarnish");
    AddColour(d, t, 3, "Tarnish colour:", "tarnishColor");
    AddSlider(d, t, 4, "Caustic:", "caustic");
    AddPicker(d, t, 5, "Caustic light:", "causticGrey", nullptr);
}

}  // namespace

bool RunLustrataDialog(const DrawableTarget& target, FilterSettings* s) {
    DialogState state;
    // The state lives on this function's stack and every handler holds a pointer to it, so the
    // widgets and the idle source must be gone before the function returns.
    DialogState* d = &state;
    d->target = target;
    // The dialog works on its own copy; the caller's record is written only after OK.
    d->s = StorableSettings(*s);
    const char* trace = getenv("LUSTRATA_GIMP_TRACE");
    // Opened for appending, so several runs can share one file. If it can't be opened the pointer
    // is null and tracing stays off.
    if (trace != nullptr && trace[0] != '\0') d->trace = fopen(trace, "a");

    d->dialog = gimp_dialog_new("Lustrata", "lustrata", nullptr, (GtkDialogFlags)0, gimp_standard_help_func,
                                "plug-in-lustrata", GIMP_STOCK_RESET, kResponseReset, GTK_STOCK_CANCEL,
                                GTK_RESPONSE_CANCEL, GTK_STOCK_OK, GTK_RESPONSE_OK, nullptr);
    gtk_dialog_set_alternative_button_order(GTK_DIALOG(d->dialog), kResponseReset, GTK_RESPONSE_OK,
                                            GTK_RESPONSE_CANCEL, -1);
    gimp_window_set_transient(GTK_WINDOW(d->dialog));
    // Connected before gimp_dialog_run adds its own handler, so OnResponse sees Reset first and
    // can stop it.
    g_signal_connect(d->dialog, "response", G_CALLBACK(OnResponse), d);

    GtkWidget* main = gtk_hbox_new(FALSE, 12);
    gtk_container_set_border_width(GTK_CONTAINER(main), 12);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(d->dialog))), main, TRUE, TRUE, 0);

    GtkWidget* previewColumn = gtk_vbox_new(FALSE, 8);
    gtk_box_pack_start(GTK_BOX(main), previewColumn, TRUE, TRUE, 0);
    d->preview = gimp_drawable_preview_new_from_drawable_id(target.drawable);
    gtk_widget_set_size_request(d->preview, 430, 400);
    gtk_box_pack_start(GTK_BOX(previewColumn), d->preview, FALSE, FALSE, 0);
    g_signal_connect(d->preview, "invalidated", G_CALLBACK(OnInvalidated), d);

    // The looks and presets: where a look starts.
    GtkWidget* looksRow = gtk_hbox_new(FALSE, 6);
    gtk_box_pack_start(GTK_BOX(previewColumn), looksRow, FALSE, FALSE, 0);
    GtkWidget* looksLabel = gtk_label_new_with_mnemonic("Loo_k:");
    gtk_box_pack_start(GTK_BOX(looksRow), looksLabel, FALSE, FALSE, 0);
    d->looks = gtk_combo_box_new_text();
    gtk_combo_box_append_text(GTK_COMBO_BOX(d->looks), "(choose a look)");
    for (const Look& look : Looks()) gtk_combo_box_append_text(GTK_COMBO_BOX(d->looks), look.name);
    // The prompt is selected before OnLook is connected, so opening the dialog applies no look.
    gtk_combo_box_set_active(GTK_COMBO_BOX(d->looks), 0);
    gtk_label_set_mnemonic_widget(GTK_LABEL(looksLabel), d->looks);
    g_signal_connect(d->looks, "changed", G_CALLBACK(OnLook), d);
    gtk_box_pack_start(GTK_BOX(looksRow), d->looks, TRUE, TRUE, 0);
    GtkWidget* buttons = gtk_hbox_new(TRUE, 6);
    gtk_box_pack_start(GTK_BOX(previewColumn), buttons, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(buttons), Button("Loa_d...", "Load a .q9q preset", G_CALLBACK(OnLoad), d),
                       TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(buttons),
                       Button("Sa_ve...", "Save the settings as a .q9q preset", G_CALLBACK(OnSave), d), TRUE,
                       TRUE, 0);
    gtk_box_pack_start(GTK_BOX(buttons),
                       Button("Randomi_ze", "Draw a new look at random", G_CALLBACK(OnRandomize), d), TRUE,
                       TRUE, 0);

    BuildControls(d, main);
    // The other controls were created with their values, but the file choosers still need their
    // paths. No render is queued here; the first picture is drawn when the preview reports itself
    // invalidated.
    SyncWidgets(d);
    gtk_widget_show_all(d->dialog);
    const bool confirmed = gimp_dialog_run(GIMP_DIALOG(d->dialog)) == GTK_RESPONSE_OK;
    // A render still queued at this point would otherwise run later with a pointer to a state that
    // no longer exists.
    if (d->pending != 0) g_source_remove(d->pending);
    gtk_widget_destroy(d->dialog);
    // Closed after the widgets are destroyed, because the preview and pad handlers write to it.
    if (d->trace != nullptr) fclose(d->trace);
    if (confirmed) {
        *s = d->s;
        // The pads may have moved the lights, so the angles are brought in line with the
        // directions before the caller gets the record.
        RederiveLightAngles(s);
    }
    return confirmed;
}
