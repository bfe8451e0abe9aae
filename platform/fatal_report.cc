#include "platform/fatal_report.h"

#include <cstring>

#include "fields/field_renderers.h"
#include "platform/exit_handler.h"
#include "platform/host.h"
#include "platform/message_catalogue.h"
#include "platform/signal_mask.h"

namespace vibcnt::program {
namespace {

const char* prefixOf(Severity severity) {
  switch (severity) {
    case Severity::plain: return "vibcnt";
    case Severity::info: return "vibcnt: info";
    case Severity::error: return "vibcnt: error";
    case Severity::severe: return "vibcnt: severe";
  }
  return "vibcnt";
}

// Appends to a ReportLine, keeping two places free for the CR LF that ends it.
struct LineBuilder {
  ReportLine& line;

  void append(const char* text, std::size_t count) {
    const std::size_t room = ReportLine::capacity - 2 - line.length;
    if (count > room) count = room;
    std::memcpy(line.text + line.length, text, count);
    line.length += count;
  }
  void append(const char* text) { append(text, std::strlen(text)); }
  void append(int value) {
    char digits[20];
    const int length = writeWholeNumber(value, digits);
    append(digits, static_cast<std::size_t>(length));
  }
  void endLine() {
    line.text[line.length++] = '\r';
    line.text[line.length++] = '\n';
  }
};

void writeLine(const ReportLine& line) {
  const Host& host = currentHost();
  host.writeReportLine(host.context, line.text, line.length);
}

}  // namespace

ReportLine formatReportLine(StatusCode code, int unit, const char* fileName) {
  ReportLine line{};
  LineBuilder out{line};
  out.append(prefixOf(severityOf(code)));
  out.append(" (");
  out.append(messageNumberOf(code));
  out.append("): ");
  // The catalogue's texts end in their own CR LF; it is put back by endLine.
  const char* text = messageText(code);
  std::size_t end = std::strlen(text);
  if (end >= 2 && text[end - 2] == '\r' && text[end - 1] == '\n') end -= 2;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '%' && i + 1 < end && text[i + 1] == 'd') {
      out.append(unit);
      ++i;
    } else if (text[i] == '%' && i + 1 < end && text[i + 1] == 's') {
      out.append(fileName != nullptr ? fileName : "");
      ++i;
    } else {
      out.append(text + i, 1);
    }
  }
  out.endLine();
  return line;
}

ReportLine formatSystemErrorLine(int osError) {
  ReportLine line{};
  LineBuilder out{line};
  out.append("vibcnt: ");
  // strerrordesc_np gives the English text from a constant table: no locale,
  // no buffer, usable from a handler.
  if (const char* description = ::strerrordesc_np(osError)) {
    out.append(description);
  } else {
    out.append("Unknown error ");
    out.append(osError);
  }
  out.endLine();
  return line;
}

void fatalErrorReport(StatusCode code, int unit, const char* fileName, int osError) {
  const bool severe = severityOf(code) == Severity::severe;
  // A console interrupt must not break into the report or race it to the exit.
  if (severe) blockInterruptSignals();
  const Host& host = currentHost();
  host.breakUnfinishedConsoleLine(host.context);
  if (osError != 0) writeLine(formatSystemErrorLine(osError));
  writeLine(formatReportLine(code, unit, fileName));
  if (severe) endRun(exitStatusOf(code));
}

void severeErrorReport(Message message, int unit, const char* fileName, int osError) {
  fatalErrorReport(makeStatusCode(Severity::severe, message), unit, fileName, osError);
  endProcess(exitStatusOf(makeStatusCode(Severity::severe, message)));
}

}  // namespace vibcnt::program
