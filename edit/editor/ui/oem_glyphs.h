#pragma once
// The pictures the OEM screen font draws for the control codes 1 to 31, so that a table or a
// tape row shows a control character as one visible character of its own.
#include <QChar>

namespace toledit {

inline QChar OemControlGlyph(unsigned char code) {
    static const char16_t kGlyphs[32] = {
        u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
        u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
        u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
        u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC'};
    return QChar(kGlyphs[code & 31]);
}

}  // namespace toledit
