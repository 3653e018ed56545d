/*
 * Renders the drawing into an image canvas, encodes it in memory and only then writes the file, so
 * a failed encoding leaves the old picture untouched. The renderer's canvas slot and ThumbnailBase
 * are borrowed for the redraw and restored before encoding.
 */
#include "draw/window/jobs/thumbnail_picture.h"

#include "draw/geometry/canvas/image_canvas.h"
#include "draw/geometry/canvas/thumbnail_render.h"
#include "platform/file_lookup.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace draw {

PictureWrite WriteThumbnailPicture(Renderer& r, int32_t thumbnailBase, const std::string& path, std::string& error) {
    // An older picture of another case is replaced, not joined by a second one.
    const std::string resolved = platform::ResolvePath(path);
    if (!QFileInfo(QString::fromStdString(resolved)).absoluteDir().exists()) return PictureWrite::FolderMissing;

    std::unique_ptr<ImageCanvas> own;
    Canvas* wired = r.Canvases[ThumbnailCanvas];
    // The cast also fails on a null slot, so that case gets the private canvas too.
    if (!dynamic_cast<ImageCanvas*>(wired)) {
        own = std::make_unique<ImageCanvas>(ThumbnailPixelsWide, ThumbnailPixelsHigh);
        r.Canvases[ThumbnailCanvas] = own.get();
    }
    // The redraw starts at ThumbnailBase + FirstDrawingSlot: the first element after the base.
    const int32_t base = r.View.ThumbnailBase;
    // A base of 20 starts the redraw at slot 21, unless the limit at 0 applies; 0 keeps the view's
    // own base.
    if (thumbnailBase > 0) r.View.ThumbnailBase = std::max(0, thumbnailBase + 1 - FirstDrawingSlot);
    RenderThumbnail(r);
    r.View.ThumbnailBase = base;
    const QImage picture = static_cast<ImageCanvas*>(r.Canvases[ThumbnailCanvas])->Image();
    r.Canvases[ThumbnailCanvas] = wired;

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "BMP")) {
        error = "The picture could not be encoded";
        return PictureWrite::Failed;
    }
    if (!platform::WriteFileAtomically(resolved, bytes.toStdString(), &error)) return PictureWrite::Failed;
    return PictureWrite::Written;
}

}  // namespace draw
