#include "platform/message_catalogue.h"

namespace vibcnt::program {

namespace {

// Keyed by message number: the severity class travels in the code beside it.
struct CatalogueEntry {
  Message number;
  const char* text;
};

constexpr CatalogueEntry catalogue[] = {
    {Message::permissionDenied, "permission to access file denied, unit %d, file %s\r\n"},
    {Message::fileNotFound, "file not found, unit %d, file %s\r\n"},
    {Message::openFailure, "open failure, unit %d, file %s\r\n"},
    {Message::writeError, "error during write, unit %d, file %s\r\n"},
    {Message::insufficientMemory, "insufficient virtual memory\r\n"},
    {Message::noSuchDevice, "no such device, unit %d, file %s\r\n"},
    {Message::fileNameError, "file name specification error, unit %d, file %s\r\n"},
    {Message::abortingOnEvent, "program aborting due to %s event\r\n"},
};

}  // namespace

const char* messageText(StatusCode code) {
  for (const CatalogueEntry& entry : catalogue) {
    if (static_cast<int>(entry.number) == messageNumberOf(code)) return entry.text;
  }
  return "unexpected condition, unit %d, file %s\r\n";
}

}  // namespace vibcnt::program
