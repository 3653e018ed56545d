/*
 * Flattens chain files and grouped elements into one list of records, with a list of layers
 * running parallel to it. Each pass first reads and counts, and refuses if it must; when the user
 * agrees to lose the dimensions, the elements are deleted and the pass starts over. Chain records
 * come first in order of file number, then window-group elements in table order. The sign of Group
 * tells them apart: positive for a chain member, whose geometry comes from its file, negative for
 * a window group.
 */
#include "draw/window/commands/move_gather.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/geometry/chains/chain_files.h"
#include "platform/text8.h"
#include "platform/voice.h"

#include <cmath>
#include <filesystem>

namespace draw {

namespace {

constexpr int16_t StartKind = 9;

struct ChainFileRead {
    int number = 0;
    std::string path;
    ChainBuffer records;
};

// The most records the buffer reaches: it grows by a step while it holds no more than the limit.
int32_t BufferCapacity(int32_t first) {
    // Starting from 500 the steps end at 8000, because 7900 is still within the limit and grows
    // once more; a start of 550 ends at 8050. A first size already above the limit stays as it is.
    int32_t capacity = std::max<int32_t>(first, 1);
    while (capacity <= MoveBufferGrowthLimit) capacity += MoveBufferStep;
    return capacity;
}

bool IsDimension(int16_t type) { return type == TypeLinearDimension || type == TypeAngularDimension; }

// Deleted elements have a negative type, and Group 0 means the element belongs to no chain or
// group.
bool Live(const ElementRecord& r) { return r.Type() >= 0 && r.Type() != TypeHatchLine && r.Group != 0; }

// Lays the element's values out as a chain record, the layout that RecordToElement reads back. A
// line keeps its places 1 to 6 and a point is entered twice. An arc moves up by two to make room
// for its end point: centre (10, 0), radius 5 and end angle 90 give (10, 5) in places 1 and 2, the
// centre in 3 to 5, the radius in 6 and the angles in 7 and 8.
ChainRecord RecordOf(const ElementRecord& r, int32_t slot) {
    ChainRecord c;
    c.Kind = r.Type();
    c.Colour = r.Colour;
    auto& v = c.Value;
    const double attribute = ExtraNumber(r.Extra);
    switch (c.Kind) {
    case TypePoint:
        for (int k = 1; k <= 3; ++k) v[k] = v[k + 3] = r.V[k];
        break;
    case TypeArc: {
        for (int k = 1; k <= 6; ++k) v[k + 2] = r.V[k];
        const double end = r.V[6] * Pi / 180;
        v[1] = r.V[1] + r.V[4] * std::cos(end);
        v[2] = r.V[2] + r.V[4] * std::sin(end);
        // For the taper colour the number from Extra takes the place of the centre's z, as it
        // takes the place of the end z in a line below.
        if (r.Colour == ColourTaper) v[5] = attribute;
        break;
    }
    default:
        for (int k = 1; k <= 6; ++k) v[k] = r.V[k];
        // Place 8 is free, as only six values are copied, and carries the slot number of the
        // text's element.
        if (c.Kind == TypeText) v[8] = slot;
        if (r.Colour == ColourTaper) v[6] = attribute;
        break;
    }
    return c;
}

// Both lists must grow together: WriteBackMove looks up the layer of record k at index k. Layers
// begins with one unused entry so that counting starts at 1.
void Append(MoveGather& out, const ChainRecord& r, int16_t layer) {
    out.Buffer.Records.push_back(r);
    out.Layers.push_back(layer);
}

std::vector<ChainFileRead> ChainFiles(const ChainState& s) {
    std::vector<ChainFileRead> files;
    // Gaps in the numbering are allowed, so the search runs through to MaximumChains instead of
    // stopping at the first number without a file.
    for (int n = 1; n <= s.MaximumChains; ++n) {
        const std::string path = ChainPathOnDisk(ChainFilePath(s, n));
        if (std::filesystem::exists(path)) files.push_back({n, path, {}});
    }
    return files;
}

}  // namespace

// The caller's earlier contents of out survive every refusal, since it is reset only after the
// last check has passed.
GatherOutcome GatherForMove(Drawing& d, ChainState& s, int32_t maximumElements, MoveGather& out) {
    const int32_t capacity = BufferCapacity(maximumElements);
    for (;;) {
        // Every chain file is read before any is deleted: a file that does not read leaves the
        // drawing and its chains as they were.
        std::vector<ChainFileRead> files = ChainFiles(s);
        int32_t records = 0;
        for (ChainFileRead& f : files) {
            std::string error;
            if (!ReadChainFile(f.path, f.records, error)) {
                d.Host->ErrorBeep();
                ShowBox(d, std::string(ChainFileUnreadableText) + platform::PathInText(f.path) + "]",
                        Msg(ToldrawText::ChainError), platform::MsgIcon::Exclamation);
                return GatherOutcome::ReadFailed;
            }
            records += f.records.Count();
        }
        bool dimensions = false;
        bool anyGroup = false;
        for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
            const ElementRecord& r = d.Elements[i];
            // Chain members are passed over because their records were already counted from the
            // files.
            if (!Live(r) || r.Group > 0) continue;
            // With no chain files, three grouped elements count as four records.
            if (!anyGroup && files.empty()) records += 1;  // the start record
            anyGroup = true;
            records += 1;
            dimensions = dimensions || IsDimension(r.Type());
        }
        if (records > capacity) {
            d.Command.PromptText.clear();
            d.Host->ShowStatus(d.Command.PromptText);
            d.Host->ErrorBeep();
            ShowBox(d, MoveTooManyElementsText, Msg(ToldrawText::ChainError), platform::MsgIcon::Exclamation);
            return GatherOutcome::TooMany;
        }
        if (dimensions) {
            d.Command.PromptText.clear();
            d.Host->ShowStatus(d.Command.PromptText);
            d.Host->ErrorBeep();
            if (d.VoiceOn != 0 && d.Speech != nullptr) {
                d.Speech->Speak(Msg(ToldrawText::MouseXformDimensionsNotSupported));
                d.Speech->Speak(Msg(ToldrawText::DeleteDimensions));
            }
            if (ShowBox(d, Msg(ToldrawText::DeleteDimensions), Msg(ToldrawText::MouseXformDimensionsNotSupported),
                        platform::MsgIcon::Question, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes) {
                return GatherOutcome::DimensionsKept;
            }
            // What the drag cannot move goes: thick lines, dimensions, hatch lines, texts.
            for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
                const ElementRecord& r = d.Elements[i];
                // Chain members are included here, as the test is for any non-zero Group. Elements
                // already deleted have negative types and fall below the limit.
                if (r.Type() < TypeThickLine || r.Group == 0) continue;
                LoadElem(d, i);
                const int16_t type = d.CurrentElement.Type;
                // The old type stays recoverable from the negative number. It is also held in a
                // local, because UncountElement needs it after the record has been overwritten.
                d.CurrentElement.Type = static_cast<int16_t>(-type - DeletedTypeOffset);
                d.CurrentElement.Group = 0;
                SaveElem(d, i);
                UncountElement(d, type);
                d.DrawingModified = -1;
            }
            d.Host->RepaintCanvas(0);
            // The deleted elements no longer pass Live, so the next pass counts without them.
            continue;  // gather again without them
        }

        // Nothing refused: now the drawing changes.
        out = MoveGather{};
        for (ChainFileRead& f : files) {
            for (int32_t k = 1; k <= f.records.Count(); ++k) Append(out, f.records.Records[static_cast<size_t>(k)], f.records.ChainLayer);
            std::error_code ignored;
            // The error_code form does not throw, so a file that cannot be removed does not break
            // off the gathering halfway.
            std::filesystem::remove(f.path, ignored);
        }
        for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
            const ElementRecord& r = d.Elements[i];
            if (!Live(r)) continue;
            if (r.Group < 0) {
                // Only a buffer without chain records needs a start of its own; it is put at the
                // first three values of the first grouped element.
                if (out.Buffer.Count() == 0) {
                    ChainRecord start;
                    start.Kind = StartKind;
                    start.Colour = r.Colour;
                    for (int k = 1; k <= 3; ++k) start.Value[k] = start.Value[k + 3] = r.V[k];
                    Append(out, start, r.Layer());
                }
                Append(out, RecordOf(r, i), r.Layer());
                continue;
            }
            // A chain member: its geometry came in through its chain file; it stays a group.
            const int16_t number = r.Group;
            // GroupCount must cover the highest number taken over: a chain numbered 3 raises a
            // count of 1 to 3.
            if (s.GroupCount < number) s.GroupCount = number;
            d.Host->EnableMenu("mnuMWindowToFileChain", true);
            LoadElem(d, i);
            d.Host->DrawElementInColour(d.CurrentElement, GroupColour);
            // Chain 3 becomes window group -3, so its members stay together after their file is
            // gone.
            d.CurrentElement.Group = static_cast<int16_t>(-number);
            SaveElem(d, i);
        }
        if (out.Buffer.Count() > 0) d.Host->EnableMenu("mnuDCalculateArea", false);
        out.Gathered = out.Buffer;
        return out.Buffer.Count() > 0 ? GatherOutcome::Gathered : GatherOutcome::Nothing;
    }
}

}  // namespace draw
