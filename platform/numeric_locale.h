#pragma once
// Qt takes the desktop's locale at start, and with it the C library's decimal comma on many
// shop-floor desktops. Files, NC programs and serial data always use the point, so every
// program calls this right after creating its application object.
namespace platform {

void UseCNumericLocale();

}  // namespace platform
