// Drives the windowed form's real window with Qt Test on the offscreen
// platform. A run ends its process, so every scenario runs in a child of
// its own and reports what it saw, line by line, through a pipe.
#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHelpEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>

#include "support/program_runner.h"
#include "vibcnt/version.h"
#include "window/console_window.h"
#include "window/dialog_placement.h"
#include "window/elided_label.h"
#include "window/records_font.h"
#if VIBCNT_WITH_PLOT
#include <QAbstractAxis>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMap>
#include <QPalette>
#include <QValueAxis>

#include "window/results_plot.h"
#endif
#include "window/windowed_host.h"

// The seam that holds the logic thread inside a unit operation, as a FIFO
// whose reader stalls does: this executable is linked with --wrap=write, so
// every write of the program's code comes here first, and one whose bytes
// begin with heldWritePrefix waits until heldWriteReleased.
namespace {
std::atomic<const char*> heldWritePrefix{nullptr};
std::atomic<bool> writeHeld{false};
std::atomic<bool> heldWriteReleased{false};
}  // namespace

extern "C" ssize_t __real_write(int fd, const void* data, std::size_t length);
extern "C" ssize_t __wrap_write(int fd, const void* data, std::size_t length) {
  const char* prefix = heldWritePrefix.load();
  if (prefix != nullptr && length >= std::strlen(prefix) && std::memcmp(data, prefix, std::strlen(prefix)) == 0) {
    writeHeld.store(true);
    heldWriteReleased.wait(false);
  }
  return __real_write(fd, data, length);
}

namespace vibcnt::program {
namespace {

// The results row the seam holds, 1600 cm-1: the file then holds the header
// records and the eight rows before it.
constexpr char heldRow[] = "   1600.0,";
constexpr std::size_t bytesBeforeHeldRow = 24 + 53 + 8 * 57;

// What a scenario has of the window, and where it writes what it sees.
struct Scenario {
  ConsoleWindow& window;
  WindowedHost& host;
  int reportFd;

  void note(const std::string& key, const QString& value) const {
    const std::string line = key + "=" + value.toStdString() + "\n";
    // A note that did not go out whole would leave the scenario's report wrong.
    if (::write(reportFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(3);
  }
  int lines() const { return window.console()->toPlainText().isEmpty() ? 0 : window.console()->blockCount(); }
  QString state() const { return window.state(); }
  bool resultsExist() const {
    struct stat info {};
    return ::stat("statedens.csv", &info) == 0;
  }
  // The next message box the window shows, other than `previous`, waited for.
  // A box deleted meanwhile is no longer `previous`: the next one may be
  // made at its address.
  QMessageBox* waitForBox(const QPointer<QMessageBox>& previous = {}) const {
    QMessageBox* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
          for (QMessageBox* box : window.findChildren<QMessageBox*>()) {
            if (box->isVisible() && box != previous.data()) found = box;
          }
          return found != nullptr;
        },
        10000);
    return found;
  }
  // Waits until `done` holds, for at most ten seconds, and says whether it did.
  bool waitFor(const std::function<bool()>& done) const { return QTest::qWaitFor(done, 10000); }
  // Waits for the process to end, which the scenario's last step makes it do.
  void waitForTheEnd() const {
    (void)QTest::qWaitFor([] { return false; }, 10000);
  }
  // Waits until the logic is held at a console record by State > Pause.
  bool waitUntilHeld() const {
    return waitFor([this] { return host.heldAtPause(); });
  }
  void noteBox(const std::string& key, QMessageBox* box) const {
    if (box == nullptr) {
      note(key, "none");
      return;
    }
    QStringList buttons;
    for (QAbstractButton* b : box->buttons()) buttons << b->text().remove('&');
    buttons.sort();
    const QString defaultButton = box->defaultButton() != nullptr ? box->defaultButton()->text().remove('&') : "";
    note(key + ".title", box->windowTitle());
    note(key + ".text", box->text().replace('\n', "|"));
    note(key + ".icon", QString::number(box->icon()));
    note(key + ".buttons", buttons.join(','));
    note(key + ".default", defaultButton);
  }
  void click(QMessageBox* box, QMessageBox::StandardButton which) const {
    if (box != nullptr) QTest::mouseClick(box->button(which), Qt::LeftButton);
  }
};

struct WindowRun {
  int exitStatus = -1;
  std::string seen;

  // The value noted under key, or "(missing)".
  std::string operator[](const std::string& key) const {
    const std::string prefix = key + "=";
    for (std::size_t at = 0; at < seen.size();) {
      const std::size_t end = seen.find('\n', at);
      const std::string line = seen.substr(at, end - at);
      if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
      at = end == std::string::npos ? seen.size() : end + 1;
    }
    return "(missing)";
  }
};

// Runs a scenario against a fresh window in a child process started in
// `directory`. `start` says whether the logic starts by itself once the
// window is up, as in vibcntw, or is left to the scenario.
WindowRun runScenario(const std::string& directory, bool withoutPrivileges, bool start,
                      const std::function<void(Scenario&)>& scenario) {
  int report[2];
  if (::pipe(report) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    if (withoutPrivileges && !dropRootPrivileges()) ::_exit(125);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    // Offscreen, unless a check on a real X server under a window manager
    // runs the scenarios there.
    if (std::getenv("VIBCNT_WINDOW_TESTS_ON_DISPLAY") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_RUNTIME_DIR", directory.c_str(), 1);
    // The window keeps its layout under the user's configuration: here in
    // the scenario's folder, so that only scenarios run there share it.
    ::setenv("XDG_CONFIG_HOME", (directory + "/config").c_str(), 1);
    int argc = 1;
    char name[] = "vibcntw";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    ConsoleWindow window(windowTitleFor(QCoreApplication::applicationFilePath()));
    WindowedHost host(window);
    window.show();
    if (start) QTimer::singleShot(0, &host, &WindowedHost::start);
    Scenario s{window, host, report[1]};
    scenario(s);
    ::_exit(99);  // the scenario was to end the process through the window
  }
  ::close(report[1]);
  WindowRun run;
  char buffer[4096];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
    run.seen.append(buffer, static_cast<std::size_t>(n));
  ::close(report[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  return run;
}

// The console form's output, lines without their CR LF, and its results.
struct ConsoleForm {
  std::string lines;
  std::string results;
};

ConsoleForm consoleForm() {
  TemporaryDirectory directory;
  RunOptions options;
  options.workingDirectory = directory.path;
  const ProgramRun run = runProgram(options);
  ConsoleForm form;
  for (std::size_t at = 0; at < run.console.size(); at += 38) {
    if (!form.lines.empty()) form.lines += "|";
    form.lines += run.console.substr(at, 36);
  }
  form.results = readFile(directory.path + "/statedens.csv");
  return form;
}

TEST(WindowTitle, IsTheExecutablesNameWithoutFolderOrExtension) {
  EXPECT_EQ(windowTitleFor("/usr/local/bin/vibcntw").toStdString(), "vibcntw");
  EXPECT_EQ(windowTitleFor("C:/Program Files/vibcnt/vibcntw.exe").toStdString(), "vibcntw");
  EXPECT_EQ(windowTitleFor("vibcntw").toStdString(), "vibcntw");
}

TEST(Window, FinishedRunShowsTheConsoleRecordsAndAsksBeforeClosing) {
  TemporaryDirectory directory;
  const WindowRun run = runScenario(directory.path, false, false, [](Scenario& s) {
    s.host.start();
    s.note("status.started", s.state());
    s.note("title", s.window.windowTitle());
    s.note("child", s.window.graphicWindow()->windowTitle());
    QStringList menus;
    for (QAction* menu : s.window.menuBar()->actions()) menus << menu->text().remove('&');
    s.note("menus", menus.join(','));
    QMessageBox* end = s.waitForBox();
    s.noteBox("end", end);
    s.note("status.end", s.state());
    s.note("lines", s.window.console()->toPlainText().replace('\n', "|"));
    // No leaves the output on screen; the window then closes as usual.
    const QPointer<QMessageBox> endBox = end;
    s.click(end, QMessageBox::No);
    s.waitFor([&] { return endBox.isNull() || !endBox->isVisible(); });
    s.note("after-no.lines", QString::number(s.lines()));
    s.window.close();
  });
  const ConsoleForm console = consoleForm();
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run["title"], "vibcnt_window_tests");
  EXPECT_EQ(run["child"], "Graphic1");
  EXPECT_EQ(run["menus"], "File,Edit,View,State,Window,Help");
  EXPECT_EQ(run["status.started"], "Running");
  EXPECT_EQ(run["status.end"], "Finished");
  EXPECT_EQ(run["end.title"], "vibcnt_window_tests");
  EXPECT_EQ(run["end.text"], "Program Terminated with exit code 0|Exit Window?");
  EXPECT_EQ(run["end.icon"], std::to_string(QMessageBox::Warning));
  EXPECT_EQ(run["end.buttons"], "No,Yes");
  EXPECT_EQ(run["end.default"], "No");
  EXPECT_EQ(run["lines"], console.lines);
  EXPECT_EQ(run["after-no.lines"], "128");
  EXPECT_EQ(readFile(directory.path + "/statedens.csv"), console.results);
}

TEST(Window, YesAtTheEndClosesWithStatusZero) {
  TemporaryDirectory directory;
  const WindowRun run = runScenario(directory.path, false, true, [](Scenario& s) {
    s.click(s.waitForBox(), QMessageBox::Yes);
    s.waitForTheEnd();
  });
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(readFile(directory.path + "/statedens.csv").size(), 2984U);
}

// Paused before the logic starts, the count stops at its first record.
TEST(Window, PauseHoldsTheCountUntilResume) {
  TemporaryDirectory directory;
  const WindowRun run = runScenario(directory.path, false, false, [](Scenario& s) {
    s.window.pauseAction()->trigger();
    s.host.start();
    s.note("held", s.waitUntilHeld() ? "yes" : "no");
    s.note("paused.status", s.state());
    s.note("paused.lines", QString::number(s.lines()));
    s.note("paused.results", s.resultsExist() ? "yes" : "no");
    s.window.resumeAction()->trigger();
    s.note("resumed.status", s.state());
    QMessageBox* end = s.waitForBox();
    s.note("end.lines", QString::number(s.lines()));
    s.note("end.status", s.state());
    s.click(end, QMessageBox::Yes);
    s.waitForTheEnd();
  });
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run["held"], "yes");
  EXPECT_EQ(run["paused.status"], "Paused");
  EXPECT_EQ(run["paused.lines"], "0");
  EXPECT_EQ(run["paused.results"], "no");
  EXPECT_EQ(run["resumed.status"], "Running");
  EXPECT_EQ(run["end.lines"], "128");
  EXPECT_EQ(run["end.status"], "Finished");
}

// Closed before the logic has stopped, the run wrote no results: status 2,
// and an earlier file is left as it was. Both ways of closing.
TEST(Window, ClosingDuringTheCountEndsWithStatusTwo) {
  for (const bool fileExit : {false, true}) {
    SCOPED_TRACE(fileExit ? "File > Exit" : "closing the window");
    TemporaryDirectory directory;
    writeFile(directory.path + "/statedens.csv", "earlier results\n");
    const WindowRun run = runScenario(directory.path, false, false, [fileExit](Scenario& s) {
      s.window.pauseAction()->trigger();
      s.host.start();
      s.waitUntilHeld();
      if (fileExit) {
        s.window.exitAction()->trigger();
      } else {
        s.window.close();
      }
      s.waitForTheEnd();
    });
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(readFile(directory.path + "/statedens.csv"), "earlier results\n");
  }
}

// The ways a window is ended before its time, and the statuses they end
// the count with: a close as the window's own, an interrupt as the console
// form ends on it, the display going away (the toolkit's exit(1)) with 1.
struct EarlyEnd {
  const char* name;
  std::function<void(Scenario&)> end;
  int statusDuringTheCount;
};

const std::vector<EarlyEnd>& earlyEnds() {
  static const std::vector<EarlyEnd> ends = {
      {"closing the window", [](Scenario& s) { s.window.close(); }, 2},
      {"File > Exit", [](Scenario& s) { s.window.exitAction()->trigger(); }, 2},
      {"SIGTERM", [](Scenario&) { ::kill(::getpid(), SIGTERM); }, 2},
      {"SIGHUP", [](Scenario&) { ::kill(::getpid(), SIGHUP); }, 2},
      {"SIGINT", [](Scenario&) { ::kill(::getpid(), SIGINT); }, 1000 + SIGINT},
      {"SIGQUIT", [](Scenario&) { ::kill(::getpid(), SIGQUIT); }, 1},
      {"the display going away", [](Scenario&) { std::exit(1); }, 1},
  };
  return ends;
}

// Ended while the count is held at a record: the run ends there with the
// status of the way it was ended, and an earlier results file is untouched.
TEST(Window, EndedDuringTheCountLeavesTheEarlierFile) {
  for (const EarlyEnd& way : earlyEnds()) {
    SCOPED_TRACE(way.name);
    TemporaryDirectory directory;
    writeFile(directory.path + "/statedens.csv", "earlier results\n");
    const WindowRun run = runScenario(directory.path, false, false, [&way](Scenario& s) {
      s.window.pauseAction()->trigger();
      s.host.start();
      s.waitUntilHeld();
      way.end(s);
      s.waitForTheEnd();
    });
    EXPECT_EQ(run.exitStatus, way.statusDuringTheCount);
    EXPECT_EQ(readFile(directory.path + "/statedens.csv"), "earlier results\n");
  }
}

// Ended while a results row is being written, the window lets the table
// finish and ends as a finished run does: the whole file and status 0,
// never a table cut short. The row is let go only once the end is asked
// for; a thread does it, since the toolkit's exit() holds the main thread.
TEST(Window, EndedDuringTheResultsLetsThemFinish) {
  const ConsoleForm console = consoleForm();
  for (const EarlyEnd& way : earlyEnds()) {
    SCOPED_TRACE(way.name);
    TemporaryDirectory directory;
    writeFile(directory.path + "/statedens.csv", "earlier results\n");
    const WindowRun run = runScenario(directory.path, false, false, [&way](Scenario& s) {
      heldWritePrefix.store(heldRow);
      s.host.start();
      s.note("held", s.waitFor([] { return writeHeld.load(); }) ? "yes" : "no");
      std::thread([&s] {
        while (!s.host.stopRequested()) std::this_thread::yield();
        heldWriteReleased.store(true);
        heldWriteReleased.notify_all();
      }).detach();
      way.end(s);
      s.waitForTheEnd();
    });
    EXPECT_EQ(run["held"], "yes");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(readFile(directory.path + "/statedens.csv"), console.results);
  }
}

// A results write that never finishes (a FIFO whose reader stalls) does not
// keep the window up: after the time it is given the run ends as it would
// during the count, and the file holds the whole records written before.
TEST(Window, ResultsThatDoNotFinishInTimeEndWithWholeRecords) {
  const ConsoleForm console = consoleForm();
  TemporaryDirectory directory;
  const WindowRun run = runScenario(directory.path, false, false, [](Scenario& s) {
    heldWritePrefix.store(heldRow);
    s.host.start();
    s.note("held", s.waitFor([] { return writeHeld.load(); }) ? "yes" : "no");
    s.window.close();
    s.waitForTheEnd();
  });
  EXPECT_EQ(run["held"], "yes");
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(readFile(directory.path + "/statedens.csv"), console.results.substr(0, bytesBeforeHeldRow));
}

// A finished window still ends on every interrupt, at once and with
// status 0: the results are complete.
TEST(Window, FinishedWindowEndsOnAnInterrupt) {
  for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(signalNumber);
    TemporaryDirectory directory;
    const WindowRun run = runScenario(directory.path, false, true, [signalNumber](Scenario& s) {
      s.waitForBox();
      ::kill(::getpid(), signalNumber);
      s.waitForTheEnd();
    });
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(readFile(directory.path + "/statedens.csv").size(), 2984U);
  }
}

TEST(Window, FatalReportLinesEachGetAStopBox) {
  TemporaryDirectory directory;
  ASSERT_EQ(::chmod(directory.path.c_str(), 0555), 0);
  if (const std::string why = unreachableWithoutPrivileges("", directory.path); !why.empty()) GTEST_SKIP() << why;
  const WindowRun run = runScenario(directory.path, true, true, [](Scenario& s) {
    QMessageBox* first = s.waitForBox();
    s.noteBox("first", first);
    const QPointer<QMessageBox> firstBox = first;
    s.click(first, QMessageBox::Ok);
    s.waitFor([&] { return firstBox.isNull() || !firstBox->isVisible(); });
    QMessageBox* second = s.waitForBox(firstBox);
    s.noteBox("second", second);
    s.click(second, QMessageBox::Ok);
    s.waitForTheEnd();
  });
  EXPECT_EQ(run.exitStatus, 9);
  EXPECT_EQ(run["first.text"], "vibcnt: Permission denied");
  EXPECT_EQ(run["first.icon"], std::to_string(QMessageBox::Critical));
  EXPECT_EQ(run["first.buttons"], "OK");
  EXPECT_EQ(run["second.text"],
            "vibcnt: severe (9): permission to access file denied, unit 8, file " + directory.path + "/statedens.csv");
  EXPECT_EQ(run["second.icon"], std::to_string(QMessageBox::Critical));
}

// Closing "Graphic1" with its own close button, during the count and after
// it, hides it with every line; the Window menu brings it back.
TEST(Window, ClosedGraphic1KeepsEveryLineAndComesBack) {
  TemporaryDirectory directory;
  const WindowRun run = runScenario(directory.path, false, false, [](Scenario& s) {
    s.window.pauseAction()->trigger();
    s.host.start();
    s.waitUntilHeld();
    s.window.graphicWindow()->close();
    s.note("closed.visible", s.window.graphicWindow()->isVisible() ? "yes" : "no");
    s.window.resumeAction()->trigger();
    QMessageBox* end = s.waitForBox();
    s.note("end.lines", QString::number(s.lines()));
    s.window.showGraphicAction()->trigger();
    s.note("back.visible", s.window.graphicWindow()->isVisible() ? "yes" : "no");
    s.window.graphicWindow()->close();
    s.window.showGraphicAction()->trigger();
    s.note("again.visible", s.window.graphicWindow()->isVisible() ? "yes" : "no");
    s.note("lines", s.window.console()->toPlainText().replace('\n', "|"));
    s.click(end, QMessageBox::Yes);
    s.waitForTheEnd();
  });
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run["closed.visible"], "no");
  EXPECT_EQ(run["end.lines"], "128");
  EXPECT_EQ(run["back.visible"], "yes");
  EXPECT_EQ(run["again.visible"], "yes");
  EXPECT_EQ(run["lines"], consoleForm().lines);
}

// The state shows in the status bar, with the records counted beside it,
// and in the State menu: Pause only while running, Resume only while paused.
TEST(Window, StateAndRecordsShowInTheStatusBarAndTheMenu) {
  TemporaryDirectory directory;
  const WindowRun run = runScenario(directory.path, false, false, [](Scenario& s) {
    const auto menuState = [&s](const std::string& when) {
      s.note(when + ".pause", QString("%1%2").arg(s.window.pauseAction()->isEnabled() ? "enabled" : "disabled",
                                                  s.window.pauseAction()->isChecked() ? ",checked" : ""));
      s.note(when + ".resume", s.window.resumeAction()->isEnabled() ? "enabled" : "disabled");
    };
    menuState("start");
    s.note("shortcuts",
           s.window.pauseAction()->shortcut().toString() + "," + s.window.resumeAction()->shortcut().toString());
    s.window.pauseAction()->trigger();
    s.host.start();
    s.waitUntilHeld();
    s.waitFor([&s] { return s.state() == "Paused"; });
    menuState("paused");
    s.window.resumeAction()->trigger();
    menuState("running");
    QMessageBox* end = s.waitForBox();
    s.note("end.state", s.state());
    s.note("end.status", s.window.stateLabel()->text());
    s.note("end.results", s.window.resultsLabel()->fullText());
    s.note("end.tooltip", s.window.resultsLabel()->toolTip());
    // A frame with room for the whole path shows it whole.
    s.window.resize(1400, s.window.height());
    s.waitFor([&] { return s.window.resultsLabel()->text() == s.window.resultsLabel()->fullText(); });
    s.note("wide.results", s.window.resultsLabel()->text());
    // A frame too narrow for the path shows both its ends, cut between.
    s.window.resize(420, s.window.height());
    s.waitFor([&] { return s.window.resultsLabel()->text() != s.window.resultsLabel()->fullText(); });
    s.note("narrow.results", s.window.resultsLabel()->text());
    menuState("finished");
    s.click(end, QMessageBox::Yes);
    s.waitForTheEnd();
  });
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run["shortcuts"], "Ctrl+Shift+P,Ctrl+Shift+R");
  EXPECT_EQ(run["start.pause"], "enabled");
  EXPECT_EQ(run["start.resume"], "disabled");
  EXPECT_EQ(run["paused.pause"], "disabled,checked");
  EXPECT_EQ(run["paused.resume"], "enabled");
  EXPECT_EQ(run["running.pause"], "enabled");
  EXPECT_EQ(run["running.resume"], "disabled");
  EXPECT_EQ(run["finished.pause"], "disabled");
  EXPECT_EQ(run["finished.resume"], "disabled");
  EXPECT_EQ(run["end.state"], "Finished");
  // One text, one gap each side of the dash.
  EXPECT_EQ(run["end.status"], "Finished \u2014 128 of 128 records");
  EXPECT_EQ(run["end.results"], "Results: " + directory.path + "/statedens.csv");
  EXPECT_EQ(run["end.tooltip"], run["end.results"]);
  EXPECT_EQ(run["wide.results"], run["end.results"]);
  const std::string narrow = run["narrow.results"];
  EXPECT_EQ(narrow.rfind("Results: ", 0), 0U) << narrow;
  EXPECT_NE(narrow.find("\u2026"), std::string::npos) << narrow;
  EXPECT_EQ(narrow.substr(narrow.size() - 8), "dens.csv") << narrow;
}

// Ctrl+Q quits as File > Exit does: before the end of the count with
// status 2 and the earlier file left, after it with status 0.
// The Quit keys end the run as File > Exit does: during the count, after
// the end box, and while it asks, which they answer Yes with the frame's
// size kept.
TEST(Window, QuitShortcutEndsAsExitDoes) {
  enum class When { counting, afterTheEndBox, whileTheEndBoxAsks };
  for (const When when : {When::counting, When::afterTheEndBox, When::whileTheEndBoxAsks}) {
    SCOPED_TRACE(static_cast<int>(when));
    TemporaryDirectory directory;
    writeFile(directory.path + "/statedens.csv", "earlier results\n");
    const WindowRun run = runScenario(directory.path, false, false, [when](Scenario& s) {
      if (when == When::counting) s.window.pauseAction()->trigger();
      s.host.start();
      QWidget* keysTo = s.window.console();
      if (when == When::counting) {
        s.waitUntilHeld();
      } else {
        QMessageBox* end = s.waitForBox();
        if (when == When::afterTheEndBox) {
          const QPointer<QMessageBox> endBox = end;
          s.click(end, QMessageBox::No);
          s.waitFor([&] { return endBox.isNull(); });
        } else {
          s.window.resize(s.window.width() + 33, s.window.height() + 22);
          s.note("size", QString("%1x%2").arg(s.window.width()).arg(s.window.height()));
          keysTo = end;
        }
      }
      QWidget* active = keysTo->window();
      active->activateWindow();
      s.note("active", QTest::qWaitForWindowActive(active) ? "yes" : "no");
      QTest::keyClick(keysTo, Qt::Key_Q, Qt::ControlModifier);
      s.waitForTheEnd();
    });
    EXPECT_EQ(run["active"], "yes");
    EXPECT_EQ(run.exitStatus, when == When::counting ? 2 : 0);
    EXPECT_EQ(readFile(directory.path + "/statedens.csv").size(), when == When::counting ? 16U : 2984U);
    if (when == When::whileTheEndBoxAsks) {
      const WindowRun next = runScenario(directory.path, false, false, [](Scenario& s) {
        s.note("size", QString("%1x%2").arg(s.window.width()).arg(s.window.height()));
        ::_exit(0);
      });
      EXPECT_EQ(next["size"], run["size"]);
    }
  }
}

// A frame resized, with a child closed, opens the next time as it was left.
// "filled" when the children cover the frame's area exactly, or what they
// cover of it.
#if VIBCNT_WITH_PLOT
// Every title, axis label and legend entry of the plot whole and inside its
// chart: "whole", or each that is cut. The chart is looked at as the view
// shows it, which scrolls where the child is smaller than the plot.
QString labelsLegibility(ResultsPlot& plot) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QStringList cut;
  const QRectF chart = plot.chart()->sceneBoundingRect().adjusted(-1, -1, 1, 1);
  for (const QGraphicsItem* item : plot.chart()->scene()->items()) {
    if (!item->isVisible() || !plot.chart()->isAncestorOf(item)) continue;
    QString text;
    if (const auto* rich = dynamic_cast<const QGraphicsTextItem*>(item)) text = rich->toPlainText();
    if (const auto* simple = dynamic_cast<const QGraphicsSimpleTextItem*>(item)) text = simple->text();
    if (text.isEmpty()) continue;
    const bool elided = text.contains(QStringLiteral("\u2026")) || text.contains(QStringLiteral("..."));
    const bool inside = chart.contains(item->sceneBoundingRect());
    if (elided || !inside) cut << text + (elided ? " (elided)" : " (outside)");
  }
  return cut.isEmpty() ? QStringLiteral("whole") : cut.join(", ");
}
#endif

QString childrenCoverage(const ConsoleWindow& window) {
  const QMdiArea& mdi = *window.findChild<QMdiArea*>();
  const QRect area = mdi.viewport()->rect();
  QRect covered;
  for (QMdiSubWindow* child : mdi.subWindowList()) {
    if (child->isVisible()) covered |= child->geometry();
  }
  return covered == area ? "filled"
                         : QString("%1x%2 of %3x%4")
                               .arg(covered.width())
                               .arg(covered.height())
                               .arg(area.width())
                               .arg(area.height());
}

// Every label of the plot stays whole, whatever the frame: in each
// arrangement, while the count runs and with the results; a frame too small
// for the plot at its least legible size gives it a scroll area rather
// than cut labels.
TEST(Window, ThePlotsLabelsAreNeverCut) {
  TemporaryDirectory directory;
  const ConsoleForm console = consoleForm();
  const WindowRun run = runScenario(directory.path, false, false, [&console](Scenario& s) {
    if (s.window.plot() == nullptr) {
      s.note("plot", "none");
      ::_exit(0);
    }
    QList<QAction*> windowMenu;
    for (QAction* menu : s.window.menuBar()->actions()) {
      if (menu->text().remove('&') == "Window") windowMenu = menu->menu()->actions();
    }
    ResultsPlot* plot = s.window.plot();
    for (int pass = 0; pass < 15; ++pass) {
      for (int bin = 0; bin < 5000; bin += 625) plot->addRecord(bin, bin * 7.0 * (pass + 1));
    }
    const auto look = [&](const std::string& when) {
      QCoreApplication::processEvents();
      plot->grab();
      s.note(when, labelsLegibility(*plot));
    };
    // Frames the screen can hold at any scale: wide and short, a quarter of
    // it, all of it, and for the results a sixteenth.
    const QSize screen = s.window.screen()->availableGeometry().size() * 0.95;
    const QSize wide(screen.width(), screen.height() * 2 / 5);
    const QSize quarter = screen / 2;
    const QSize sixteenth = screen / 4;
    const auto resizeTo = [&](const QSize& frame) {
      s.window.resize(frame);
      // A window manager may hold the frame a little off the size asked.
      (void)QTest::qWaitFor([&] { return s.window.size() == frame; }, 2000);
    };
    const std::vector<std::pair<std::string, QSize>> counting = {
        {"wide", wide}, {"quarter", quarter}, {"whole", screen}};
    for (const auto& [size, frame] : counting) {
      resizeTo(frame);
      look(size + ".counting");
      windowMenu[1]->trigger();  // Tile
      look(size + ".tiled");
      windowMenu[0]->trigger();  // Cascade
      look(size + ".cascaded");
    }
    s.window.showResults(QString::fromStdString(console.results));
    const std::vector<std::pair<std::string, QSize>> results = {
        {"wide", wide}, {"quarter", quarter}, {"sixteenth", sixteenth}};
    for (const auto& [size, frame] : results) {
      resizeTo(frame);
      look(size + ".results");
    }
    ::_exit(0);
  });
  ASSERT_EQ(run.exitStatus, 0);
  if (run["plot"] == "none") GTEST_SKIP() << "built without the plot";
  for (const char* size : {"wide", "quarter", "whole"}) {
    for (const char* when : {".counting", ".tiled", ".cascaded"}) {
      EXPECT_EQ(run[std::string(size) + when], "whole") << size << when;
    }
  }
  for (const char* size : {"wide", "quarter", "sixteenth"}) {
    EXPECT_EQ(run[std::string(size) + ".results"], "whole") << size;
  }
}

// A hidden child's space goes to the other at once, side by side and tiled
// alike; Tile keeps Graphic1 first at the width of its records.
TEST(Window, AHiddenChildsSpaceGoesToTheOther) {
  TemporaryDirectory directory;
  const WindowRun run = runScenario(directory.path, false, false, [](Scenario& s) {
    if (s.window.plotWindow() == nullptr) {
      s.note("plot", "none");
      ::_exit(0);
    }
    s.window.resize(1100, 640);
    s.waitFor([&s] { return childrenCoverage(s.window) == "filled"; });
    QList<QAction*> windowMenu;
    for (QAction* menu : s.window.menuBar()->actions()) {
      if (menu->text().remove('&') == "Window") windowMenu = menu->menu()->actions();
    }
    const int recordsWidth = s.window.graphicWindow()->width();
    // As first arranged, side by side; then tiled.
    for (const char* arrangement : {"side by side", "tiled"}) {
      if (std::string(arrangement) == "tiled") {
        windowMenu[1]->trigger();  // Tile
        s.note("tiled.first",
               s.window.graphicWindow()->x() == 0 && s.window.plotWindow()->x() > 0 ? "graphic1" : "plot");
        s.note("tiled.records", s.window.graphicWindow()->width() == recordsWidth ? "as wide as before" : "resized");
      }
      s.window.plotWindow()->close();
      s.waitFor([&s] { return childrenCoverage(s.window) == "filled"; });
      s.note(std::string(arrangement) + ".plot hidden", childrenCoverage(s.window));
      s.window.showPlotAction()->trigger();
      s.waitFor([&s] { return s.window.plotWindow()->isVisible() && childrenCoverage(s.window) == "filled"; });
      s.note(std::string(arrangement) + ".plot back", childrenCoverage(s.window));
      s.window.graphicWindow()->close();
      s.waitFor([&s] { return childrenCoverage(s.window) == "filled"; });
      s.note(std::string(arrangement) + ".graphic1 hidden", childrenCoverage(s.window));
      s.window.showGraphicAction()->trigger();
      s.waitFor([&s] { return s.window.graphicWindow()->isVisible() && childrenCoverage(s.window) == "filled"; });
    }
    ::_exit(0);
  });
  ASSERT_EQ(run.exitStatus, 0);
  if (run["plot"] == "none") GTEST_SKIP() << "built without the plot";
  EXPECT_EQ(run["tiled.first"], "graphic1");
  EXPECT_EQ(run["tiled.records"], "as wide as before");
  for (const char* arrangement : {"tiled", "side by side"}) {
    for (const char* step : {".plot hidden", ".plot back", ".graphic1 hidden"}) {
      EXPECT_EQ(run[std::string(arrangement) + step], "filled") << arrangement << step;
    }
  }
}

// The frame comes back at its size, with its children as they were and
// filling it from the first moment, not only after a resize.
TEST(Window, FrameReopensAsItWasLeft) {
  TemporaryDirectory directory;
  const WindowRun first = runScenario(directory.path, false, false, [](Scenario& s) {
    s.window.resize(1000, 640);
    s.waitFor([&s] { return s.window.size() == QSize(1000, 640); });
    s.window.graphicWindow()->close();
    s.window.close();
    s.waitForTheEnd();
  });
  EXPECT_EQ(first.exitStatus, 2);
  const WindowRun second = runScenario(directory.path, false, false, [](Scenario& s) {
    s.note("size", QString("%1x%2").arg(s.window.width()).arg(s.window.height()));
    s.note("graphic1", s.window.graphicWindow()->isHidden() ? "hidden" : "shown");
    s.window.graphicWindow()->show();
    s.waitFor([&s] { return childrenCoverage(s.window) == "filled"; });
    s.note("second.children", childrenCoverage(s.window));
    s.window.close();
    s.waitForTheEnd();
  });
  EXPECT_EQ(second["size"], "1000x640");
  EXPECT_EQ(second["graphic1"], "hidden");
  // Both children shown in the remembered frame, without a resize.
  const WindowRun third = runScenario(directory.path, false, false, [](Scenario& s) {
    s.waitFor([&s] { return childrenCoverage(s.window) == "filled"; });
    s.note("children", childrenCoverage(s.window));
    ::_exit(0);
  });
  EXPECT_EQ(third["children"], "filled");
}

// At twice the scale the first frame is larger than the offscreen screen:
// it is made to fit the screen's free area, the children within it.
TEST(Window, FirstFrameFitsAScreenAtAnyScale) {
  TemporaryDirectory directory;
  ::setenv("QT_SCALE_FACTOR", "2", 1);
  const WindowRun run = runScenario(directory.path, false, false, [](Scenario& s) {
    const QRect available = s.window.screen()->availableGeometry();
    s.note("fits", available.contains(s.window.frameGeometry()) ? "yes" : "no");
    const QRect frame = s.window.frameGeometry();
    s.note("frame", QString("%1x%2 at %3,%4 in %5x%6")
                        .arg(frame.width())
                        .arg(frame.height())
                        .arg(frame.x())
                        .arg(frame.y())
                        .arg(available.width())
                        .arg(available.height()));
    s.waitFor([&s] { return childrenCoverage(s.window) == "filled"; });
    s.note("children", childrenCoverage(s.window));
    ::_exit(0);
  });
  ::unsetenv("QT_SCALE_FACTOR");
  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run["fits"], "yes") << run["frame"];
  EXPECT_EQ(run["children"], "filled");
}

// The children fill the frame's area as it grows, side by side, cascaded or
// tiled; a minimised child comes back from the Window menu, which checks
// the children shown.
TEST(Window, ChildrenFillTheFrameAndComeBackFromTheMenu) {
  TemporaryDirectory directory;
  const WindowRun run = runScenario(directory.path, false, false, [](Scenario& s) {
    const auto filled = [&s] { return childrenCoverage(s.window); };
    s.window.resize(s.window.width() + 300, s.window.height() + 200);
    s.waitFor([&] { return filled() == "filled"; });
    s.note("side by side", filled());
    s.window.findChild<QMenu*>("")->menuAction();  // the menus are reached through their actions below
    QList<QAction*> windowMenu;
    for (QAction* menu : s.window.menuBar()->actions()) {
      if (menu->text().remove('&') == "Window") windowMenu = menu->menu()->actions();
    }
    windowMenu[0]->trigger();  // Cascade
    s.note("cascaded", filled());
    s.window.resize(s.window.width() + 100, s.window.height() + 50);
    s.waitFor([&] { return filled() == "filled"; });
    s.note("cascaded, grown", filled());
    windowMenu[1]->trigger();  // Tile
    s.note("tiled", filled());
    s.window.graphicWindow()->showMinimized();
    for (QAction* menu : s.window.menuBar()->actions()) {
      if (menu->text().remove('&') == "Window") emit menu->menu()->aboutToShow();
    }
    s.note("minimised.checked", s.window.showGraphicAction()->isChecked() ? "yes" : "no");
    s.note("plot.checked",
           s.window.showPlotAction() != nullptr && s.window.showPlotAction()->isChecked() ? "yes" : "no");
    s.window.showGraphicAction()->trigger();
    s.note("restored", s.window.graphicWindow()->isMinimized() ? "minimised" : "normal");
    ::_exit(0);
  });
  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run["side by side"], "filled");
  EXPECT_EQ(run["cascaded"], "filled");
  EXPECT_EQ(run["cascaded, grown"], "filled");
  EXPECT_EQ(run["tiled"], "filled");
  EXPECT_EQ(run["minimised.checked"], "no");
  EXPECT_EQ(run["restored"], "normal");
#if VIBCNT_WITH_PLOT
  EXPECT_EQ(run["plot.checked"], "yes");
#endif
}

// Save Results As copies the finished file byte for byte; a save that
// fails says why and leaves nothing behind; a name without a suffix gets
// .csv. So does Save Plot, always PNG, which adds .png to a name of
// another kind or none.
TEST(Window, SavesCopyWholeFilesOrSayWhy) {
  TemporaryDirectory directory;
  ASSERT_EQ(::mkdir((directory.path + "/closed").c_str(), 0555), 0);
  ASSERT_EQ(::chmod(directory.path.c_str(), 0777), 0);
  writeFile(directory.path + "/earlier.csv", "earlier\n");
  writeFile(directory.path + "/old.jpg.png", "earlier\n");
  ASSERT_EQ(::chmod((directory.path + "/earlier.csv").c_str(), 0666), 0);
  ASSERT_EQ(::chmod((directory.path + "/old.jpg.png").c_str(), 0666), 0);
  // A folder that refuses writing refuses only those without privileges.
  const bool unprivileged = unreachableWithoutPrivileges("", directory.path).empty();
  const WindowRun run = runScenario(directory.path, unprivileged, true, [unprivileged](Scenario& s) {
    QMessageBox* end = s.waitForBox();
    const QPointer<QMessageBox> endBox = end;
    s.click(end, QMessageBox::No);
    s.waitFor([&] { return endBox.isNull(); });
    s.note("save.enabled", s.window.saveResultsAction()->isEnabled() ? "yes" : "no");
    s.window.saveResultsTo("copy.csv");
    s.window.saveResultsTo("unsuffixed");
    QStringList failing = {"missing/copy.csv"};
    if (unprivileged) failing << "closed/copy.csv";
    for (const QString& path : failing) {
      s.window.saveResultsTo(path);
      QMessageBox* failed = s.waitForBox();
      s.note("failed." + path.toStdString(), failed != nullptr ? failed->text() : "no box");
      const QPointer<QMessageBox> failedBox = failed;
      s.click(failed, QMessageBox::Ok);
      s.waitFor([&] { return failedBox.isNull(); });
    }
    // The dialog asked about the name typed; the file really written, with
    // its suffix added, is asked about before it is replaced: No keeps it.
    const auto answer = [&](const std::string& key, QMessageBox::StandardButton which) {
      QMessageBox* ask = s.waitForBox();
      s.noteBox(key, ask);
      const QPointer<QMessageBox> askBox = ask;
      s.click(ask, which);
      s.waitFor([&] { return askBox.isNull(); });
    };
    s.window.saveResultsTo("earlier");
    answer("results.ask", QMessageBox::No);
#if VIBCNT_WITH_PLOT
    s.window.savePlotTo("picture");
    s.window.savePlotTo("photo.jpg");
    s.window.savePlotTo("old.jpg");
    answer("plot.no", QMessageBox::No);
    s.note("plot.kept", QString::fromStdString(readFile("old.jpg.png")));
    s.window.savePlotTo("old.jpg");
    answer("plot.yes", QMessageBox::Yes);
    s.window.savePlotTo("missing/picture.png");
    QMessageBox* failed = s.waitForBox();
    s.note("plot.failed", failed != nullptr ? failed->text() : "no box");
#endif
    ::_exit(0);
  });
  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run["save.enabled"], "yes");
  EXPECT_EQ(readFile(directory.path + "/copy.csv"), readFile(directory.path + "/statedens.csv"));
  EXPECT_EQ(readFile(directory.path + "/copy.csv").size(), 2984U);
  EXPECT_EQ(readFile(directory.path + "/unsuffixed.csv"), readFile(directory.path + "/statedens.csv"));
  EXPECT_EQ(run["failed.missing/copy.csv"],
            "The results could not be saved to missing/copy.csv: No such file or directory");
  if (unprivileged) {
    EXPECT_EQ(run["failed.closed/copy.csv"], "The results could not be saved to closed/copy.csv: Permission denied");
  }
  // Nothing of a failed save is left: no file, no temporary one.
  EXPECT_EQ(::rmdir((directory.path + "/closed").c_str()), 0) << "the folder should still be empty";
  EXPECT_EQ(run["results.ask.text"], "earlier.csv already exists.|Do you want to replace it?");
  EXPECT_EQ(run["results.ask.buttons"], "No,Yes");
  EXPECT_EQ(run["results.ask.default"], "No");
  EXPECT_EQ(readFile(directory.path + "/earlier.csv"), "earlier\n");
#if VIBCNT_WITH_PLOT
  EXPECT_EQ(run["plot.no.text"], "old.jpg.png already exists.|Do you want to replace it?");
  EXPECT_EQ(run["plot.kept"], "earlier");
  EXPECT_EQ(readFile(directory.path + "/old.jpg.png").substr(1, 3), "PNG");
  EXPECT_EQ(readFile(directory.path + "/picture.png").substr(1, 3), "PNG");
  EXPECT_EQ(readFile(directory.path + "/photo.jpg.png").substr(1, 3), "PNG");
  EXPECT_NE(::access((directory.path + "/photo.jpg").c_str(), F_OK), 0) << "PNG data under a .jpg name";
  EXPECT_EQ(run["plot.failed"], "The plot could not be saved to missing/picture.png: No such file or directory");
#endif
}

// Whether the status bar is shown is kept with the frame's layout: hidden
// by View > Status Bar, it stays hidden at the next start, the menu unchecked.
TEST(Window, TheStatusBarShownIsRemembered) {
  TemporaryDirectory directory;
  const WindowRun first = runScenario(directory.path, false, false, [](Scenario& s) {
    s.note("first.shown", s.window.statusBar()->isHidden() ? "hidden" : "shown");
    s.window.statusBarAction()->trigger();
    s.window.rememberLayout();
    ::_exit(0);
  });
  ASSERT_EQ(first.exitStatus, 0);
  EXPECT_EQ(first["first.shown"], "shown");
  const WindowRun next = runScenario(directory.path, false, false, [](Scenario& s) {
    s.note("next.shown", s.window.statusBar()->isHidden() ? "hidden" : "shown");
    s.note("next.checked", s.window.statusBarAction()->isChecked() ? "checked" : "unchecked");
    ::_exit(0);
  });
  ASSERT_EQ(next.exitStatus, 0);
  EXPECT_EQ(next["next.shown"], "hidden");
  EXPECT_EQ(next["next.checked"], "unchecked");
}

// The keyboard reaches what the mouse does: Ctrl+Home and Ctrl+End in the
// records, Ctrl+W and Ctrl+F4 close the active child (Window > Close), and a
// shown child's Window entry hides it as a hidden one's shows it.
TEST(Window, TheKeyboardReachesTheRecordsAndTheChildren) {
  TemporaryDirectory directory;
  const WindowRun run = runScenario(directory.path, false, true, [](Scenario& s) {
    QMessageBox* end = s.waitForBox();
    const QPointer<QMessageBox> endBox = end;
    s.click(end, QMessageBox::No);
    s.waitFor([&] { return endBox.isNull(); });
    s.window.activateWindow();
    s.waitFor([&] { return QApplication::activeWindow() == &s.window; });
    QScrollBar* lines = s.window.console()->verticalScrollBar();
    s.window.console()->setFocus();
    QTest::keyClick(s.window.console(), Qt::Key_Home, Qt::ControlModifier);
    s.note("home", lines->value() == lines->minimum() && lines->maximum() > 0 ? "first" : "not first");
    QTest::keyClick(s.window.console(), Qt::Key_End, Qt::ControlModifier);
    s.note("end", lines->value() == lines->maximum() ? "last" : "not last");
    s.note("close.keys", s.window.closeChildAction()->shortcuts().isEmpty()
                             ? "none"
                             : QKeySequence::listToString(s.window.closeChildAction()->shortcuts()));
    const auto shown = [](const QMdiSubWindow* child) { return child->isVisible() ? "shown" : "hidden"; };
    s.window.graphicWindow()->setFocus();
    QTest::keyClick(s.window.console(), Qt::Key_W, Qt::ControlModifier);
    s.note("ctrl+w", shown(s.window.graphicWindow()));
    s.window.showGraphicAction()->trigger();
    s.note("entry.from.hidden", shown(s.window.graphicWindow()));
    s.window.showGraphicAction()->trigger();
    s.note("entry.from.shown", shown(s.window.graphicWindow()));
    s.window.showGraphicAction()->trigger();
    s.window.console()->setFocus();
    QTest::keyClick(s.window.console(), Qt::Key_F4, Qt::ControlModifier);
    s.note("ctrl+f4", shown(s.window.graphicWindow()));
    ::_exit(0);
  });
  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run["home"], "first");
  EXPECT_EQ(run["end"], "last");
  EXPECT_EQ(run["close.keys"], "Ctrl+W; Ctrl+F4");
  EXPECT_EQ(run["ctrl+w"], "hidden");
  EXPECT_EQ(run["entry.from.hidden"], "shown");
  EXPECT_EQ(run["entry.from.shown"], "hidden");
  EXPECT_EQ(run["ctrl+f4"], "hidden");
}

// The records' font is of fixed pitch: the system's where it is, another
// family installed where it is not, the system's where none is.
TEST(Window, TheRecordsFontIsOfFixedPitch) {
  TemporaryDirectory directory;
  const WindowRun run = runScenario(directory.path, false, false, [](Scenario& s) {
    const QStringList families = QFontDatabase::families();
    QString fixedFamily;
    for (const QString& family : families) {
      if (isFixedPitch(QFont(family))) fixedFamily = family;
    }
    s.note("installed", fixedFamily.isEmpty() ? "none" : "some");
    const QFont proportional(QStringLiteral("DejaVu Sans"));
    s.note("proportional", isFixedPitch(proportional) ? "fixed" : "proportional");
    const QFont chosen = fixedPitchFont(proportional, families);
    s.note("chosen", isFixedPitch(chosen) ? "fixed" : "proportional");
    s.note("none", fixedPitchFont(proportional, {}) == proportional ? "kept" : "changed");
    s.note("records", isFixedPitch(s.window.console()->font()) ? "fixed" : "proportional");
    ::_exit(0);
  });
  ASSERT_EQ(run.exitStatus, 0);
  if (run["installed"] == "none") GTEST_SKIP() << "no font of fixed pitch is installed";
  if (run["proportional"] != "proportional") GTEST_SKIP() << "no proportional font to stand for the system's";
  EXPECT_EQ(run["chosen"], "fixed");
  EXPECT_EQ(run["none"], "kept");
  EXPECT_EQ(run["records"], "fixed");
}

// Help > About names the molecule's modes, and tabulates them in its details.
TEST(Window, AboutNamesTheModes) {
  TemporaryDirectory directory;
  const WindowRun run = runScenario(directory.path, false, false, [](Scenario& s) {
    for (QAction* menu : s.window.menuBar()->actions()) {
      for (QAction* item : menu->menu()->actions()) {
        if (item->text().remove('&') == "About") item->trigger();
      }
    }
    QMessageBox* about = s.waitForBox();
    s.note("text", about != nullptr ? about->text().replace('\n', "|") : "none");
    s.note("details", about != nullptr ? about->detailedText().replace('\n', "|") : "none");
    QStringList pitches;
    if (about != nullptr) {
      for (const QTextEdit* details : about->findChildren<QTextEdit*>()) {
        // A narrow letter as wide as a broad one, as in the records' font.
        const QFontMetrics metrics(details->font());
        pitches << (metrics.horizontalAdvance("iiii") == metrics.horizontalAdvance("MMMM") ? "fixed" : "proportional");
      }
    }
    s.note("details.font", pitches.join(","));
    // Its details open tall enough for the whole table, and the box
    // resizes as a window does.
    if (about != nullptr) {
      for (QAbstractButton* button : about->buttons()) {
        if (button->text().contains("Details")) button->click();
      }
      QTextEdit* table = about->findChild<QTextEdit*>();
      s.waitFor([&] { return table != nullptr && table->isVisible(); });
      const int lines = table->document()->blockCount();
      const auto room = [&] { return table->viewport()->height() / QFontMetrics(table->font()).lineSpacing(); };
      // Under a window manager the box grows a round trip later.
      s.waitFor([&] { return room() >= lines; });
      s.note("details.lines", QString::number(lines));
      s.note("details.room", QString::number(room()));
      const QSize before = about->size();
      about->resize(before.width() + 120, before.height() + 80);
      s.waitFor([&] { return about->size() == QSize(before.width() + 120, before.height() + 80); });
      s.note("resized", about->size() == QSize(before.width() + 120, before.height() + 80)
                            ? "yes"
                            : QString("no %1x%2 from %3x%4 max %5x%6")
                                  .arg(about->width())
                                  .arg(about->height())
                                  .arg(before.width())
                                  .arg(before.height())
                                  .arg(about->maximumWidth())
                                  .arg(about->maximumHeight()));
    }
    ::_exit(0);
  });
  ASSERT_EQ(run.exitStatus, 0);
  for (const char* fact : {"a built-in molecule of 15 harmonic modes", "on a grid of 2 cm-1 bins",
                           "from 0 to 10000 cm-1 to statedens.csv", " " VIBCNT_VERSION_STRING "||The windowed form"}) {
    EXPECT_NE(run["text"].find(fact), std::string::npos) << fact << " in " << run["text"];
  }
  EXPECT_NE(run["text"].find("The modes (cm-1): 111, 409, 851, 1067, 1099, 1295, 1527, 1589, 1618, 1625, 3123, "
                             "3193, 3229, 3268, 3373."),
            std::string::npos)
      << run["text"];
  const std::string details = run["details"];
  EXPECT_NE(details.find("|   1   111           1    55                         110|"), std::string::npos) << details;
  EXPECT_NE(details.find("|  15  3373           1  1686                        3372|"), std::string::npos) << details;
  EXPECT_EQ(run["details.font"], "fixed") << "the table's columns line up";
  EXPECT_GE(std::stoi(run["details.room"]), std::stoi(run["details.lines"])) << "every line of the table in view";
  EXPECT_EQ(run["resized"], "yes");
}

// A box stays over the middle of the frame when the frame is placed only
// after the box (as a window manager does) and when the box grows once
// shown; it has no minimise or maximise button.
TEST(Window, BoxesStayCentredOnTheFrame) {
  TemporaryDirectory directory;
  const WindowRun run = runScenario(directory.path, false, false, [](Scenario& s) {
    const auto offCentre = [&s](const QWidget* box) {
      const QPoint away = box->geometry().center() - s.window.geometry().center();
      return QString("%1,%2").arg(away.x()).arg(away.y());
    };
    // Integer halves of odd sizes may differ by a pixel.
    const auto centred = [&s](const QWidget* box) {
      const QPoint away = box->geometry().center() - s.window.geometry().center();
      return std::abs(away.x()) <= 1 && std::abs(away.y()) <= 1;
    };
    auto* box = new QMessageBox(QMessageBox::Information, "box", "short", QMessageBox::Ok, &s.window);
    s.window.openCentred(box);
    s.waitFor([box] { return box->isVisible(); });
    s.note("opened", offCentre(box));
    s.window.move(s.window.x() + 250, s.window.y() + 170);
    s.waitFor([&] { return centred(box); });
    s.note("frame moved", offCentre(box));
    box->setText(QString("a much longer text ").repeated(12));
    box->adjustSize();
    s.waitFor([&] { return centred(box); });
    s.note("box grown", offCentre(box));
    const Qt::WindowFlags flags = box->windowFlags();
    s.note("minimise", flags.testFlag(Qt::WindowMinimizeButtonHint) ? "yes" : "no");
    s.note("maximise", flags.testFlag(Qt::WindowMaximizeButtonHint) ? "yes" : "no");
    ::_exit(0);
  });
  ASSERT_EQ(run.exitStatus, 0);
  for (const char* when : {"opened", "frame moved", "box grown"}) {
    SCOPED_TRACE(when);
    int dx = 99, dy = 99;
    ASSERT_EQ(std::sscanf(run[when].c_str(), "%d,%d", &dx, &dy), 2) << run[when];
    EXPECT_LE(std::abs(dx), 1);
    EXPECT_LE(std::abs(dy), 1);
  }
  EXPECT_EQ(run["minimise"], "no");
  EXPECT_EQ(run["maximise"], "no");
}

// The frame opens wide enough for whole records: no horizontal scroll bar;
// and Graphic1 keeps to its last record across layouts and sizes.
TEST(Window, RecordsFitTheirWindowWhole) {
  TemporaryDirectory directory;
  const WindowRun run = runScenario(directory.path, false, true, [](Scenario& s) {
    QMessageBox* end = s.waitForBox();
    s.note("scroll", QString::number(s.window.console()->horizontalScrollBar()->maximum()));
    s.window.findChild<QMdiArea*>()->cascadeSubWindows();
    s.note("cascaded.scroll", QString::number(s.window.console()->horizontalScrollBar()->maximum()));
    s.window.findChild<QMdiArea*>()->tileSubWindows();
    s.note("tiled.scroll", QString::number(s.window.console()->horizontalScrollBar()->maximum()));
    // Smaller and larger, Graphic1 still shows its last record.
    QScrollBar* lines = s.window.console()->verticalScrollBar();
    for (const QSize size : {QSize(700, 300), QSize(1000, 700), QSize(600, 250)}) {
      s.window.resize(size);
      s.window.findChild<QMdiArea*>()->tileSubWindows();
      QCoreApplication::processEvents();
      s.note("end." + std::to_string(size.height()),
             lines->maximum() > 0 && lines->value() == lines->maximum() ? "at the last record" : "scrolled away");
    }
    s.click(end, QMessageBox::Yes);
    s.waitForTheEnd();
  });
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run["scroll"], "0");
  EXPECT_EQ(run["cascaded.scroll"], "0");
  EXPECT_EQ(run["tiled.scroll"], "0");
  for (const char* height : {"end.300", "end.700", "end.250"}) EXPECT_EQ(run[height], "at the last record") << height;
}

#if VIBCNT_WITH_PLOT

// The rows of a results file, read independently of the window's own reading.
std::vector<std::array<double, 3>> resultsRows(const std::string& file) {
  std::vector<std::array<double, 3>> rows;
  std::size_t at = file.find("\r\n", file.find("\r\n") + 2) + 2;
  while (at < file.size()) {
    const std::size_t end = file.find("\r\n", at);
    double energy = 0, kcal = 0, density = 0, sum = 0;
    if (std::sscanf(file.substr(at, end - at).c_str(), "%lf, %lf, %lf, %lf", &energy, &kcal, &density, &sum) == 4) {
      rows.push_back({energy, density, sum});
    }
    at = end + 2;
  }
  return rows;
}

std::string points(const QLineSeries* series) {
  std::string text;
  for (const QPointF& point : series->points()) {
    text += std::to_string(point.x()) + ":" + std::to_string(point.y()) + " ";
  }
  return text;
}

// While the count runs the plot holds every record, one curve a mode pass,
// each named by its mode and wavenumber, on an axis of round whole numbers;
// once the results are written, N(E) and G(E) as the file holds them, each
// on a logarithmic axis of its own and broken where the file has a zero.
TEST(Window, PlotHoldsTheRecordsThenTheResults) {
  TemporaryDirectory directory;
  const ConsoleForm console = consoleForm();
  const WindowRun run = runScenario(directory.path, false, false, [&console](Scenario& s) {
    const auto countAxis = [&s] {
      auto* axis = static_cast<QValueAxis*>(s.window.plot()->chart()->axes(Qt::Vertical).constFirst());
      return QString("%1/%2").arg(axis->tickInterval()).arg(axis->max());
    };
    for (std::size_t at = 0; at < console.lines.size(); at += 37) {
      s.window.showRecord(QString::fromStdString(console.lines.substr(at, 36)));
      if (at == 0) s.note("first.axis", countAxis());
    }
    s.note("last.axis", countAxis());
    const QList<QLineSeries*> passes = s.window.plot()->series();
    s.note("passes", QString::number(passes.size()));
    QString records;
    QStringList names;
    // Each pass told apart by its colour and its line together; the
    // colours are eight that readers with colour blindness tell apart.
    std::set<std::pair<QRgb, int>> looks;
    std::set<QRgb> colours;
    for (const QLineSeries* pass : passes) {
      records += QString::fromStdString(points(pass)) + "|";
      names << pass->name();
      looks.insert({pass->pen().color().rgb(), static_cast<int>(pass->pen().style())});
      colours.insert(pass->pen().color().rgb());
    }
    s.note("looks", QString::number(looks.size()));
    s.note("dashed.from", [&passes] {
      for (qsizetype k = 0; k < passes.size(); ++k) {
        if (passes[k]->pen().style() == Qt::DashLine) return QString::number(k + 1);
      }
      return QString("none");
    }());
    s.note("legend.markers", s.window.plot()->chart()->legend()->markerShape() == QLegend::MarkerShapeFromSeries
                                 ? "from series"
                                 : "other");
    s.note("records", records);
    s.note("names", names.join(","));
    s.note("colours", QString::number(colours.size()));
    s.window.showResults(QString::fromStdString(console.results));
    // Each quantity's stretches, in order, by its name.
    QMap<QString, QStringList> stretches;
    for (const QLineSeries* line : s.window.plot()->series()) {
      stretches[line->name()] << QString::fromStdString(points(line));
    }
    for (auto stretch = stretches.cbegin(); stretch != stretches.cend(); ++stretch) {
      s.note("curve." + stretch.key().toStdString(), stretch.value().join("|"));
    }
    QStringList axes;
    for (QAbstractAxis* axis : s.window.plot()->chart()->axes(Qt::Vertical)) {
      const QString side = axis->alignment() == Qt::AlignLeft ? "left" : "right";
      if (auto* decades = qobject_cast<QCategoryAxis*>(axis)) {
        axes << QString("%1:%2").arg(side, axis->titleText());
        s.note("decades." + side.toStdString(), decades->categoriesLabels().join(","));
        s.note("lowest." + side.toStdString(), QString::number(decades->min()));
      } else if (const auto* values = qobject_cast<const QLogValueAxis*>(axis)) {
        // The curve's own axis spans the same decades, and only draws the grid between them.
        s.note("values." + side.toStdString(), QString("%1..%2 %3")
                                                   .arg(values->min())
                                                   .arg(values->max())
                                                   .arg(values->labelsVisible() ? "labelled" : "unlabelled"));
      }
    }
    s.note("axes", axes.join(","));
    // The chart lays itself out anew in the event loop, as it does on screen
    // before anyone can choose to save it.
    QCoreApplication::processEvents();
    QString why;
    s.note("saved", s.window.plot()->saveAsPng("plot.png", &why) ? "yes" : why);
    ::_exit(0);
  });
  ASSERT_EQ(run.exitStatus, 0);
  // All zeros at first: ticks of 1, not fractions shown as whole numbers.
  EXPECT_EQ(run["first.axis"], "1/1");
  EXPECT_EQ(run["last.axis"], "500/1500");
  EXPECT_EQ(run["passes"], "15");
  EXPECT_EQ(run["colours"], "8");
  EXPECT_EQ(run["looks"], "15");
  EXPECT_EQ(run["dashed.from"], "9");
  EXPECT_EQ(run["legend.markers"], "from series");
  EXPECT_EQ(run["names"],
            "1: 111 cm-1,2: 409 cm-1,3: 851 cm-1,4: 1067 cm-1,5: 1099 cm-1,6: 1295 cm-1,7: 1527 cm-1,8: 1589 cm-1,"
            "9: 1618 cm-1,10: 1625 cm-1,11: 3123 cm-1,12: 3193 cm-1,13: 3229 cm-1,14: 3268 cm-1,15: 3373 cm-1");
  // The records by pass, as the console form wrote them.
  std::string expectedRecords;
  int lastBin = -1;
  for (std::size_t at = 0; at < console.lines.size(); at += 37) {
    const std::string line = console.lines.substr(at, 36);
    const int bin = std::stoi(line.substr(0, 12));
    if (lastBin >= 0 && bin <= lastBin) expectedRecords += "|";
    expectedRecords += std::to_string(2.0 * bin) + ":" + std::to_string(std::stod(line.substr(12))) + " ";
    lastBin = bin;
  }
  EXPECT_EQ(run["records"], expectedRecords + "|");
  // The rows with a value above zero, a new stretch after every zero.
  std::string density;
  std::string sum;
  bool densityBroken = false;
  for (const auto& [energy, n, g] : resultsRows(console.results)) {
    if (n > 0) {
      if (densityBroken && !density.empty()) density += "|";
      density += std::to_string(energy) + ":" + std::to_string(n) + " ";
    }
    densityBroken = !(n > 0);
    if (g > 0) sum += std::to_string(energy) + ":" + std::to_string(g) + " ";
  }
  EXPECT_EQ(run["curve.N(E) (/cm-1)"], density);
  EXPECT_EQ(run["curve.G(E) (dimensionless)"], sum);
  EXPECT_EQ(std::count(density.begin(), density.end(), '|'), 2) << "1400, 2200 to 2400, then 2800 on";
  EXPECT_EQ(run["axes"], "left:N(E) (/cm-1),right:G(E) (dimensionless)");
  // Decades as a reader writes them, the lowest below the smallest value
  // (N(E) has 0.5 at 0 cm-1, G(E) starts at 1).
  const double largestDensity = [&] {
    double largest = 0;
    for (const auto& [energy, n, g] : resultsRows(console.results)) largest = std::max(largest, n);
    return largest;
  }();
  QStringList densityDecades;
  for (int exponent = -1; exponent <= static_cast<int>(std::ceil(std::log10(largestDensity))); ++exponent) {
    densityDecades << (exponent <= 2 ? QString::number(std::pow(10.0, exponent))
                                     : QString("10<sup>%1</sup>").arg(exponent));
  }
  EXPECT_EQ(run["decades.left"], densityDecades.join(",").toStdString());
  EXPECT_EQ(run["lowest.left"], "-1");
  EXPECT_EQ(run["decades.right"].substr(0, 14), "0.1,1,10,100,1");
  EXPECT_EQ(run["values.left"],
            QString("0.1..%1 unlabelled").arg(std::pow(10.0, densityDecades.size() - 2)).toStdString());
  EXPECT_EQ(run["saved"], "yes");
  const QImage saved(QString::fromStdString(directory.path + "/plot.png"));
  ASSERT_FALSE(saved.isNull());
  // The chart alone, white to its edges: no rim of the view round it.
  for (const QPoint corner : {QPoint(0, 0), QPoint(saved.width() - 1, saved.height() - 1)}) {
    EXPECT_EQ(saved.pixelColor(corner), QColor(Qt::white));
  }
}

// Under a dark palette the plot turns dark as the rest of the window does:
// its background, text and grid; the curves' colours stay.
TEST(Window, ThePlotFollowsThePalette) {
  TemporaryDirectory directory;
  const ConsoleForm console = consoleForm();
  const WindowRun run = runScenario(directory.path, false, false, [&console](Scenario& s) {
    s.window.showResults(QString::fromStdString(console.results));
    const auto look = [&s](const std::string& when) {
      QChart* chart = s.window.plot()->chart();
      s.note(when + ".background", QString::number(chart->backgroundBrush().color().lightness()));
      s.note(when + ".legend", QString::number(chart->legend()->labelColor().lightness()));
      const auto* axis = chart->axes(Qt::Vertical).constFirst();
      s.note(when + ".title", axis->titleBrush().color().name());
    };
    look("light");
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(32, 32, 32));
    dark.setColor(QPalette::Window, QColor(48, 48, 48));
    dark.setColor(QPalette::Text, QColor(224, 224, 224));
    dark.setColor(QPalette::WindowText, QColor(224, 224, 224));
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    look("dark");
    ::_exit(0);
  });
  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_GT(std::stoi(run["light.background"]), 200);
  EXPECT_LT(std::stoi(run["light.legend"]), 100);
  EXPECT_LT(std::stoi(run["dark.background"]), 60);
  EXPECT_GT(std::stoi(run["dark.legend"]), 180);
  EXPECT_EQ(run["dark.title"], run["light.title"]) << "N(E)'s axis keeps its curve's colour";
  EXPECT_EQ(run["dark.title"], "#1f77b4");
}

// WCAG 2's contrast ratio of two colours, from their relative luminance.
double wcagContrast(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    const auto channel = [](int v) {
      const double x = v / 255.0;
      return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
  };
  const double first = luminance(a.toRgb());
  const double second = luminance(b.toRgb());
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// Every curve reads against the plot's background, 3:1 at least, in a light
// palette and a dark one: each of sixteen passes (eight colours, solid then
// dashed) and the results' two.
TEST(Window, EveryCurveContrastsWithTheBackground) {
  TemporaryDirectory directory;
  const ConsoleForm console = consoleForm();
  const WindowRun run = runScenario(directory.path, false, false, [&console](Scenario& s) {
    ResultsPlot* plot = s.window.plot();
    for (int pass = 0; pass < 16; ++pass) {
      plot->addRecord(0, 1);
      plot->addRecord(1, 2);
    }
    QStringList faint;
    const auto check = [&](const QString& palette) {
      const QColor background = plot->chart()->backgroundBrush().color();
      const QList<QLineSeries*> curves = plot->series();
      for (qsizetype k = 0; k < curves.size(); ++k) {
        const double ratio = wcagContrast(curves[k]->pen().color(), background);
        if (ratio < 3) faint << QString("%1 %2 %3 (%4)").arg(palette).arg(k + 1).arg(ratio).arg(curves[k]->name());
      }
      s.note(palette.toStdString() + ".curves", QString::number(curves.size()));
    };
    check("light");
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(32, 32, 32));
    dark.setColor(QPalette::Window, QColor(48, 48, 48));
    dark.setColor(QPalette::Text, QColor(224, 224, 224));
    dark.setColor(QPalette::WindowText, QColor(224, 224, 224));
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    check("dark");
    s.window.showResults(QString::fromStdString(console.results));
    QCoreApplication::processEvents();
    check("dark results");
    QApplication::setPalette(QPalette(Qt::white));
    QCoreApplication::processEvents();
    check("light results");
    s.note("faint", faint.isEmpty() ? "none" : faint.join("; "));
    ::_exit(0);
  });
  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run["light.curves"], "16");
  EXPECT_EQ(run["dark.curves"], "16");
  EXPECT_EQ(run["faint"], "none");
}

// The switch from the progress chart to the results is one step: from the
// moment showResults returns, every frame the view could paint is the
// results' own, laid out as they end (no curve under the progress chart's
// axes while its layout catches up).
TEST(Window, TheSwitchToTheResultsIsOneStep) {
  TemporaryDirectory directory;
  const ConsoleForm console = consoleForm();
  const WindowRun run = runScenario(directory.path, false, false, [&console](Scenario& s) {
    ResultsPlot* plot = s.window.plot();
    for (int bin = 0; bin < 40; ++bin) plot->addRecord(bin, bin * 3.0);
    s.waitFor([&] { return plot->isVisible(); });
    QCoreApplication::processEvents();
    plot->grab();
    s.window.showResults(QString::fromStdString(console.results));
    QStringList frames;
    const auto look = [&] {
      const QChart* chart = plot->chart();
      QStringList axes;
      for (const QAbstractAxis* axis : chart->axes()) axes << axis->titleText();
      frames << QString("%1|%2|%3,%4,%5,%6")
                    .arg(chart->title(), axes.join('/'))
                    .arg(chart->plotArea().x())
                    .arg(chart->plotArea().y())
                    .arg(chart->plotArea().width())
                    .arg(chart->plotArea().height());
    };
    look();
    for (int step = 0; step < 20; ++step) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      plot->grab();
      look();
    }
    frames.removeDuplicates();
    s.note("frames", frames.join(" ; "));
    ::_exit(0);
  });
  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run["frames"].find(" ; "), std::string::npos) << run["frames"];
  EXPECT_EQ(run["frames"].rfind("Density and sum of states|", 0), 0U) << run["frames"];
}

// Resting the pointer within 8 pixels of a row of the results shows it, and
// it stays while the pointer rests; farther from every row, nothing. The
// keys move it along a curve and across to the other (the rows of the
// results file: G(E) 6508, 8157 and 10132 at 4800, 5000 and 5200 cm-1).
TEST(Window, PointerOnTheResultsShowsTheRow) {
  TemporaryDirectory directory;
  const ConsoleForm console = consoleForm();
  const WindowRun run = runScenario(directory.path, false, false, [&console](Scenario& s) {
    s.window.showResults(QString::fromStdString(console.results));
    QCoreApplication::processEvents();
    QLineSeries* sum = s.window.plot()->series().constLast();
    const QPointF row(5000, 8157);
    auto* view = s.window.plot()->findChild<QChartView*>();
    const QPoint at = view->mapFromScene(s.window.plot()->chart()->mapToPosition(row, sum));
    QTest::mouseMove(view->viewport(), at + QPoint(1, 0));
    QTest::mouseMove(view->viewport(), at + QPoint(0, 5));
    s.waitFor([] { return !QToolTip::text().isEmpty(); });
    s.note("readout", QToolTip::text().replace('\n', "|"));
    // The pointer rests: the view is asked for its tip, as after a moment's
    // rest, and the readout stays.
    QHelpEvent rest(QEvent::ToolTip, at + QPoint(0, 5), view->viewport()->mapToGlobal(at + QPoint(0, 5)));
    QCoreApplication::sendEvent(view->viewport(), &rest);
    // A tip taken away goes 300 ms later: it must not go within 700.
    (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 700);
    s.note("rested", QToolTip::isVisible() ? QToolTip::text().replace('\n', "|") : "gone");
    // The keys move it: along G(E) row by row, then across to N(E).
    s.window.plot()->setFocus();
    QTest::keyClick(s.window.plot(), Qt::Key_Right);
    s.note("right", QToolTip::text().replace('\n', "|"));
    QTest::keyClick(s.window.plot(), Qt::Key_Left);
    QTest::keyClick(s.window.plot(), Qt::Key_Left);
    s.note("left", QToolTip::text().replace('\n', "|"));
    QTest::keyClick(s.window.plot(), Qt::Key_Up);
    s.note("up", QToolTip::text().replace('\n', "|"));
    // The top left of the plot area: N(E) and G(E) are small at low
    // energies, at the bottom, far below it.
    const QPoint far = view->mapFromScene(s.window.plot()->chart()->plotArea().topLeft()) + QPoint(3, 3);
    QTest::mouseMove(view->viewport(), far);
    s.waitFor([] { return !QToolTip::isVisible(); });
    s.note("far", QToolTip::isVisible() ? "shown" : "none");
    ::_exit(0);
  });
  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run["readout"], "E = 5000 cm-1|G(E) = 8157");
  EXPECT_EQ(run["rested"], run["readout"]);
  EXPECT_EQ(run["right"], "E = 5200 cm-1|G(E) = 10132");
  EXPECT_EQ(run["left"], "E = 4800 cm-1|G(E) = 6508");
  EXPECT_EQ(run["up"], "E = 4800 cm-1|N(E) = 7.5");
  EXPECT_EQ(run["far"], "none");
}

// A finished run draws the results file it wrote.
// A plot that is not shown is saved as a picture worth having: at the size
// it was last shown at, or at 800 x 500 where it never was (the frame
// started with Plot closed), never at the little of a hidden view.
TEST(Window, AHiddenPlotIsSavedAtASizeWorthAPicture) {
  TemporaryDirectory directory;
  const WindowRun shown = runScenario(directory.path, false, false, [](Scenario& s) {
    QCoreApplication::processEvents();
    const QSize size = s.window.plot()->chart()->size().toSize();
    s.note("shown.size", QString("%1x%2").arg(size.width()).arg(size.height()));
    s.window.plotWindow()->close();
    QCoreApplication::processEvents();
    QString why;
    s.note("saved", s.window.plot()->saveAsPng("after.png", &why) ? "yes" : why);
    s.window.rememberLayout();
    ::_exit(0);
  });
  ASSERT_EQ(shown.exitStatus, 0);
  EXPECT_EQ(shown["saved"], "yes");
  const QSize after = QImage(QString::fromStdString(directory.path + "/after.png")).size();
  EXPECT_EQ(QString("%1x%2").arg(after.width()).arg(after.height()).toStdString(), shown["shown.size"]);
  // Started again, Plot stays closed as it was left: never shown.
  const WindowRun hidden = runScenario(directory.path, false, false, [](Scenario& s) {
    s.note("plot.hidden", s.window.plotWindow()->isHidden() ? "yes" : "no");
    QString why;
    s.note("saved", s.window.plot()->saveAsPng("never.png", &why) ? "yes" : why);
    ::_exit(0);
  });
  ASSERT_EQ(hidden.exitStatus, 0);
  EXPECT_EQ(hidden["plot.hidden"], "yes");
  EXPECT_EQ(hidden["saved"], "yes");
  EXPECT_EQ(QImage(QString::fromStdString(directory.path + "/never.png")).size(), QSize(800, 500));
}

TEST(Window, FinishedRunPlotsItsOwnResultsFile) {
  TemporaryDirectory directory;
  const WindowRun run = runScenario(directory.path, false, true, [](Scenario& s) {
    QMessageBox* end = s.waitForBox();
    const QList<QLineSeries*> results = s.window.plot()->series();
    if (!results.isEmpty()) s.note("sum.last", QString::number(results.last()->points().constLast().y(), 'f', 1));
    s.click(end, QMessageBox::Yes);
    s.waitForTheEnd();
  });
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run["sum.last"], "730271.0");
}

#endif

}  // namespace
}  // namespace vibcnt::program
