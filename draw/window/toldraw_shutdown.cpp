/*
 * Ends a run of the program: it settles unsaved changes with the user, stores the window placement
 * and the grid, asks the started companions to close and clears the temporary files. Cancel at the
 * save question is the only way to get false, and it comes before anything is stored or removed,
 * so the program can carry on unharmed. CompanionTitle turns a position in the launch table into
 * the title passed to closeCompanion.
 */
#include "draw/window/toldraw_shutdown.h"

#include "draw/geometry/chains/chain_work_folder.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"

namespace draw {

const char* CompanionTitle(int launcherId) {
    switch (launcherId) {
    case 0: return "Tolpost";
    case 2: return "Tolshape";
    case 6: return "Tolterm";
    case 7: return "Toledit";
    default: return "";
    }
}

bool RunShutdown(ToldrawState& s, ShutdownContext& ctx) {
    // Asks again after saveAs, because the drawing may still be modified when it returns. Only an
    // unmodified drawing, the answer No or the lack of a saveAs leads on.
    while (ctx.isModified && ctx.isModified()) {
        if (ctx.voice) {
            ctx.voice->Speak(Msg(ToldrawText::Exit));
            ctx.voice->Speak(Msg(ToldrawText::SaveChanges));
        }
        auto a = ctx.ui.MessageBox(Msg(ToldrawText::SaveChanges), Msg(ToldrawText::Exit),
                                   platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question);
        if (a == platform::MsgAnswer::Cancel) return false;
        if (a == platform::MsgAnswer::No) break;
        if (ctx.saveAs) ctx.saveAs();
        else break;  // nothing can save: do not ask forever
    }

    const auto& p = ctx.placement;
    ctx.store.Write("Display", "Size", std::to_string(p.state));
    ctx.store.Write("ToolPathBurn", "Grid", platform::NumberForm(ctx.grid));
    if (p.state == 0) {
        ctx.store.Write("Display", "Top", std::to_string(p.top));
        ctx.store.Write("Display", "Left", std::to_string(p.left));
        ctx.store.Write("Display", "Width", std::to_string(p.width));
        ctx.store.Write("Display", "Height", std::to_string(p.height));
    } else {
        // A minimised or maximised window has no normal measurements to keep, so fixed ones are
        // stored.
        ctx.store.Write("Display", "Top", "510");
        ctx.store.Write("Display", "Left", "525");
        ctx.store.Write("Display", "Width", "9240");
        ctx.store.Write("Display", "Height", "6810");
    }

    // Only the companions this run started and still holds; never whatever window happens
    // to be in front.
    for (int id = 0; id < static_cast<int>(s.LaunchTable.size()); ++id) {
        if (s.LaunchTable[static_cast<size_t>(id)] != 0 && ctx.closeCompanion)
            ctx.closeCompanion(s.LaunchTable[static_cast<size_t>(id)], CompanionTitle(id));
        // Cleared even when nothing can close the companion, so no task id outlasts the shutdown.
        s.LaunchTable[static_cast<size_t>(id)] = 0;
    }

    // File names are appended directly, so the folder must end with a separator, as RunStartup
    // makes sure.
    const std::string& work = s.WorkFolder;
    if (!work.empty()) {
        for (const char* pattern : {"*.ln$", "*.rf$"}) {
            auto files = platform::ListFiles(work, pattern);
            if (!files.empty()) platform::RemoveFile(work + files.front());
        }
        auto copies = platform::ListFiles(work, "*" + s.CopyExtension);
        if (!copies.empty()) platform::RemoveFile(work + copies.front());
        for (const char* pattern : {"*.rl$", "*.dl$"})
            for (const auto& f : platform::ListFiles(work, pattern)) platform::RemoveFile(work + f);
    }
    ReleaseChainFolder(s.WorkFolder, s.ChainFolder);
    // Comes last, after all the writes above.
    ctx.store.Sync();
    return true;
}

}  // namespace draw
