/*
 * Decides whether an existing file may be written: a path that is not read-only passes without a
 * question, and otherwise the user's answer settles it.
 */
#include "draw/geometry/geometry_support.h"

#include "draw/geometry/toldraw_messages.h"
#include "platform/file_lookup.h"
#include "platform/fnlib.h"
#include "platform/text8.h"

namespace draw {

bool AllowWriteAccess(Drawing& d, const std::string& path) {
    if (!platform::IsReadOnly(path)) return true;
    const platform::MsgAnswer a =
        ShowBox(d,
                "Tolmara 2000" + Msg(ToldrawText::HasBeenDeniedWriteAccessFile) + platform::PathInText(path) +
                    Msg(ToldrawText::AllowWriteAccess),
                Msg(ToldrawText::FileBracket) + platform::PathInText(path) + Msg(ToldrawText::IsMarkedReadOnly),
                platform::MsgIcon::Critical, platform::MsgButtons::YesNo);
    if (a == platform::MsgAnswer::Yes) {
        platform::MakeWritable(path);
        return true;
    }
    // The flag stays set after the return, so the running command can see the refusal as well as
    // the direct caller.
    d.Command.AbortFlag = -1;
    return false;
}

}  // namespace draw
