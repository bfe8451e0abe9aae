// Drives the windowed form's real window with Qt Test on the offscreen
// platform. A run ends its process, so every scenario runs in a child of
// its own and reports what it saw, line by line, through a pipe.
#include <csignal>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "program_runner.h"
#include "window/console_window.h"
#include "window/windowed_host.h"

namespace vibcnt {
namespace {

// What a scenario has of the window, and where it writes what it sees.
struct Scenario {
  // Both references point at locals of runScenario in the child, so a scenario must not keep them
  // beyond its own call.
  ConsoleWindow& window;
  WindowedHost& host;
  int reportFd;

  // One record is one key=value line. A value containing a newline would be cut short when looked
  // up, so callers with multi-line text turn the newlines into "|" first.
  void note(const std::string& key, const QString& value) const {
    const std::string line = key + "=" + value.toStdString() + "\n";
    (void)::write(reportFd, line.data(), line.size());
  }
  // An empty text document still has one block, so blockCount() alone would report 1 for a console
  // with no output.
  int lines() const { return window.console()->toPlainText().isEmpty() ? 0 : window.console()->blockCount(); }
  QString state() const { return window.stateLabel()->text(); }
  // The relative path works because the child has already changed into the scenario's directory.
  bool resultsExist() const {
    struct stat info {};
    return ::stat("statedens.csv", &info) == 0;
  }
  // The next message box the window shows, waited for.
  QMessageBox* waitForBox() const {
    // Stays null if no box becomes visible within ten seconds. Waiting also runs the event loop,
    // which lets timers and the window's own work proceed.
    QMessageBox* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
          for (QMessageBox* box : window.findChildren<QMessageBox*>()) {
            // Hidden boxes are passed over, since a dismissed one may still be a child of the
            // window. With several visible, the last in the list wins.
            if (box->isVisible()) found = box;
          }
          return found != nullptr;
        },
        10000);
    return found;
  }
  void noteBox(const std::string& key, QMessageBox* box) const {
    // A missing box leaves only the bare key, so a lookup such as "end.title" then gives
    // "(missing)" and the expectation fails in the parent instead of crashing the child.
    if (box == nullptr) {
      note(key, "none");
      return;
    }
    QStringList buttons;
    for (QAbstractButton* b : box->buttons()) buttons << b->text().remove('&');
    // Button order follows the platform's dialog layout, so sorting keeps the expected text
    // stable: Yes and No always read "No,Yes".
    buttons.sort();
    const QString defaultButton = box->defaultButton() != nullptr ? box->defaultButton()->text().remove('&') : "";
    note(key + ".title", box->windowTitle());
    note(key + ".text", box->text().replace('\n', "|"));
    note(key + ".icon", QString::number(box->icon()));
    note(key + ".buttons", buttons.join(','));
    note(key + ".default", defaultButton);
  }
  void click(QMessageBox* box, QMessageBox::StandardButton which) const {
    // With no box there is nothing to click; the scenario carries on and the exit status shows the
    // failure.
    if (box != nullptr) QTest::mouseClick(box->button(which), Qt::LeftButton);
  }
};

struct WindowRun {
  // Keeps -1 if the pipe could not be made and no child was started.
  int exitStatus = -1;
  std::string seen;

  // The value noted under key, or "(missing)".
  std::string operator[](const std::string& key) const {
    // The "=" belongs to the prefix so that "end" cannot match a line for "end.title".
    const std::string prefix = key + "=";
    for (std::size_t at = 0; at < seen.size();) {
      const std::size_t end = seen.find('\n', at);
      // For a last line without a newline, end is npos and the oversized length is clamped to the
      // rest of the string.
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
  // The fork comes before the QApplication is built, so each child sets up Qt afresh and the
  // parent holds no GUI state to inherit.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    // Privileges go before the directory change, so entering the directory is also tried as the
    // unprivileged user. Statuses 125 and 126 tell the two setup failures apart.
    if (withoutPrivileges && !dropRootPrivileges()) ::_exit(125);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_RUNTIME_DIR", directory.c_str(), 1);
    // QApplication takes argc by reference and keeps using argv, so these must outlive it.
    int argc = 1;
    char name[] = "vibcntw";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    ConsoleWindow window(windowTitleFor(QCoreApplication::applicationFilePath()));
    WindowedHost host(window);
    window.show();
    // The timer fires only once the scenario runs the event loop, for instance in waitForBox.
    if (start) QTimer::singleShot(0, &host, &WindowedHost::start);
    Scenario s{window, host, report[1]};
    scenario(s);
    ::_exit(99);  // the scenario was to end the process through the window
  }
  ::close(report[1]);
  WindowRun run;
  char buffer[4096];
  // Reads until every write end is closed, which is why the parent closed its own copy above.
  // Draining before waitpid also keeps a child with much to report from blocking on a full pipe.
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
    run.seen.append(buffer, static_cast<std::size_t>(n));
  ::close(report[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Death by signal maps above 1000, clear of the exit statuses 0 to 255: signal 11 gives 1011.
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
  // Each record takes 38 bytes, 36 of text plus CR LF, so the second starts at 38. Joining with
  // "|" matches how the window scenario notes its text.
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
    // Started by hand so that the status can be read straight after the call, before the event
    // loop runs.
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
    s.click(end, QMessageBox::No);
    QTest::qWait(100);
    s.note("after-no.lines", QString::number(s.lines()));
    s.window.close();
  });
  const ConsoleForm console = consoleForm();
  EXPECT_EQ(run.exitStatus, 0);
  // The title comes from the path of the running test executable, not from the "vibcntw" passed in
  // argv.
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
    // Gives the window time to end the process; if it does not, the scenario returns and the
    // status is 99.
    QTest::qWait(1000);
  });
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(readFile(directory.path + "/statedens.csv").size(), 2984U);
}

// Paused before the logic starts, the count stops at its first record.
TEST(Window, PauseHoldsTheCountUntilResume) {
  TemporaryDirectory directory;
  const WindowRun run = runScenario(directory.path, false, false, [](Scenario& s) {
    // Pausing first makes the outcome independent of how fast the count runs.
    s.window.pauseAction()->trigger();
    s.host.start();
    QTest::qWait(300);
    s.note("paused.status", s.state());
    s.note("paused.lines", QString::number(s.lines()));
    s.note("paused.results", s.resultsExist() ? "yes" : "no");
    s.window.resumeAction()->trigger();
    s.note("resumed.status", s.state());
    QMessageBox* end = s.waitForBox();
    s.note("end.lines", QString::number(s.lines()));
    s.note("end.status", s.state());
    s.click(end, QMessageBox::Yes);
    QTest::qWait(1000);
  });
  EXPECT_EQ(run.exitStatus, 0);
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
    // Planted beforehand so that a run which opened or truncated the file would be noticed.
    writeFile(directory.path + "/statedens.csv", "earlier results\n");
    const WindowRun run = runScenario(directory.path, false, false, [fileExit](Scenario& s) {
      // Held at the pause, the count cannot finish before the window is closed.
      s.window.pauseAction()->trigger();
      s.host.start();
      QTest::qWait(200);
      if (fileExit) {
        s.window.exitAction()->trigger();
      } else {
        s.window.close();
      }
      QTest::qWait(1000);
    });
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(readFile(directory.path + "/statedens.csv"), "earlier results\n");
  }
}

TEST(Window, FatalReportLinesEachGetAStopBox) {
  TemporaryDirectory directory;
  // Mode 0555 allows listing and entering but not creating files, so opening the results fails.
  // Root would bypass this, hence the run without privileges.
  ASSERT_EQ(::chmod(directory.path.c_str(), 0555), 0);
  if (const std::string why = unreachableWithoutPrivileges("", directory.path); !why.empty()) GTEST_SKIP() << why;
  const WindowRun run = runScenario(directory.path, true, true, [](Scenario& s) {
    QMessageBox* first = s.waitForBox();
    s.noteBox("first", first);
    s.click(first, QMessageBox::Ok);
    // Lets the first box disappear, as waitForBox would pick it up again while it was still
    // visible.
    QTest::qWait(50);
    QMessageBox* second = s.waitForBox();
    s.noteBox("second", second);
    s.click(second, QMessageBox::Ok);
    QTest::qWait(1000);
  });
  // The exit status equals the number in the second box's "severe (9)".
  EXPECT_EQ(run.exitStatus, 9);
  EXPECT_EQ(run["first.text"], "vibcnt: Permission denied");
  EXPECT_EQ(run["first.icon"], std::to_string(QMessageBox::Critical));
  EXPECT_EQ(run["first.buttons"], "OK");
  EXPECT_EQ(run["second.text"],
            "vibcnt: severe (9): permission to access file denied, unit 8, file " + directory.path + "/statedens.csv");
  EXPECT_EQ(run["second.icon"], std::to_string(QMessageBox::Critical));
}

}  // namespace
}  // namespace vibcnt
