/*
 * Keeps the list of saved jobs and makes a thumbnail for a job other than the one being drawn. For
 * the picture, the job is loaded into the same element table behind the current drawing, its
 * extents are measured, the thumbnail is saved, and then the slots and the saved state are put
 * back.
 */
#include "draw/geometry/files/thumbnails.h"

#include "draw/geometry/files/geometry_file.h"
#include "draw/geometry/geometry_support.h"
#include "platform/file_lookup.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace draw {

const JobListItem* JobList::Find(const std::string& name) const {
    // Names are compared exactly, case included. The pointer leads into Items itself, so a later
    // change to the list can leave it dangling.
    for (const JobListItem& item : Items)
        if (item.Name == name) return &item;
    return nullptr;
}

void ListSavedFile(JobList& list, const std::string& filename, const std::string& now) {
    // A name already listed keeps its first date and time.
    if (list.Find(filename)) return;
    JobListItem item;
    item.Name = filename;
    // Splits at the first blank: "dd/MM/yyyy 14:07:33" gives the date with its trailing blank and
    // the time "14:07", without seconds. Text without a blank becomes the date alone.
    size_t blank = now.find(' ');
    if (blank == std::string::npos) {
        item.Date = now;
    } else {
        item.Date = now.substr(0, blank + 1);
        item.Time = now.substr(blank + 1, 5);
    }
    list.Items.push_back(item);
}

std::string DateTimeNow() {
    return QDateTime::currentDateTime().toString("dd/MM/yyyy HH:mm:ss").toStdString();
}

namespace {

// Extents of the slots after base: what the thumbnail of the loaded job shows.
Extents ExtentsAfter(const Drawing& d, int32_t base) {
    // Starts inside out, so that the first point grown sets all four limits.
    Extents x{-1e300, -1e300, 1e300, 1e300};
    auto grow = [&](double px, double py) {
        x.XMax = std::max(x.XMax, px);
        x.XMin = std::min(x.XMin, px);
        x.YMax = std::max(x.YMax, py);
        x.YMin = std::min(x.YMin, py);
    };
    for (int32_t j = base + 1; j <= d.LastElementIndex; ++j) {
        const ElementRecord& r = d.Elements[j];
        const auto& v = r.V;
        switch (r.Type()) {
        case TypePoint: case TypeText: grow(v[1], v[2]); break;
        case TypeLine: case TypeThickLine: case TypeHatchLine: grow(v[1], v[2]); grow(v[4], v[5]); break;
        // An arc counts as its full circle, whatever its angles: centre 5,5 with radius 2.5 spans
        // 2.5 to 7.5 both ways.
        case TypeArc: grow(v[1] - v[4], v[2] - v[4]); grow(v[1] + v[4], v[2] + v[4]); break;
        default: break;
        }
    }
    // Still inside out means no element counted, so the huge start values must not get out.
    if (x.XMax < x.XMin) return Extents{};
    return x;
}

}  // namespace

void BuildMissingThumbnail(Drawing& d, DrawingFiles& f, const std::string& name) {
    // Everything a load touches besides the appended slots is kept and put back, so that the
    // drawing on screen never changes because a picture was made for another job.
    const int32_t last = d.LastElementIndex;
    const ElementBuffer element = d.CurrentElement;
    const LayerTable layers = d.Layers;
    const ElementCounters counters = d.Counters;
    const Extents extents = d.DrawingExtents;
    const double scale = d.ViewScale, angle1 = d.ViewAngle1, angle2 = d.ViewAngle2, pick = d.PickRadius;
    const int16_t layer = d.CurrentLayer, colour = d.CurrentColour, modified = d.DrawingModified;
    const DrawingFiles saved = f;

    // The loaded elements begin after the drawing's last slot.
    f.ThumbnailBase = last;
    f.QuietLoad = 1;
    d.CurrentElement.Group = 0;
    std::string path = platform::WithTrailingSeparator(f.GeometryFolder) + name + ".Geo";
    LoadGeometryFile(d, f, path);
    d.DrawingExtents = ExtentsAfter(d, last);
    SaveThumbnail(d, f, name);

    // Has to run before LastElementIndex is put back, because that index still marks the end of
    // the loaded slots. Assigning an empty record also drops any text the slot held.
    for (int32_t j = last + 1; j <= d.LastElementIndex; ++j) d.Elements[j] = ElementRecord{};
    d.LastElementIndex = last;
    d.CurrentElement = element;
    d.Layers = layers;
    d.Counters = counters;
    d.DrawingExtents = extents;
    d.ViewScale = scale;
    d.ViewAngle1 = angle1;
    d.ViewAngle2 = angle2;
    d.PickRadius = pick;
    d.CurrentLayer = layer;
    d.CurrentColour = colour;
    d.DrawingModified = modified;
    f = saved;
}

}  // namespace draw
