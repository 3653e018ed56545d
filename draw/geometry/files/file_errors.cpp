/*
 * Joins a message-table text and the decimal number, so 53 ends the title " 53".
 */
#include "draw/geometry/files/file_errors.h"

#include "draw/geometry/toldraw_messages.h"

namespace draw {

std::string FileErrorTitle(int number) { return Msg(ToldrawText::Error437) + " " + std::to_string(number); }

}  // namespace draw
