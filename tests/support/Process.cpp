/*
 * Starts child processes with posix_spawnp, waits for them by polling against a deadline, and
 * finds the path of the Python interpreter. runProcess builds on the other two: it spawns, waits,
 * and kills a child that overruns. A caller of spawnProcess must reap the child with waitProcess,
 * or it stays a zombie once it ends. The interpreter lookup goes from a per-process static to a
 * cache file in the build tree and only then to running python3.
 */
#include "tests/support/Process.h"

#include "tests/support/TestPaths.h"

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport {

pid_t spawnProcess(const std::vector<std::string>& arguments, int stdoutFd, int stderrFd, std::string& error) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The server must not leave compiled files in the source tree.
    std::vector<std::string> env{"PYTHONDONTWRITEBYTECODE=1"};
    // An inherited value is left out, so the child sees one entry, the one set above; 24 is the
    // length of the name with its equals sign.
    for (char** entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "PYTHONDONTWRITEBYTECODE=", 24) != 0) env.emplace_back(*entry);
    }
    // Pointers are taken only once env is complete, as growing the vector could move its strings.
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    if (stderrFd >= 0) posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);
    pid_t pid = -1;
    int result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        error = "cannot start " + arguments[0] + ": " + std::strerror(result);
        return -1;
    }
    return pid;
}

int waitProcess(pid_t pid, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        // WNOHANG gives 0 while the child runs, so the loop goes on to the deadline check; a
        // timeout of 0 still gets one look.
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int runProcess(const std::vector<std::string>& arguments, const std::string& logFile, int timeoutMs,
               std::string& error) {
    int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0) {
        error = "cannot open " + logFile + ": " + std::strerror(errno);
        return -1;
    }
    pid_t pid = spawnProcess(arguments, log, log, error);
    close(log);
    if (pid < 0) return -1;
    int status = waitProcess(pid, timeoutMs);
    // A status of -1 also covers a child ended by a signal, which has been reaped already; signal
    // 0 sends nothing and only tells whether the pid still exists.
    if (status < 0 && kill(pid, 0) == 0) {
        kill(pid, SIGKILL);
        waitProcess(pid, 5000);
        error = arguments[0] + " did not finish in time";
    }
    return status;
}

namespace {

// What `python3 -c "import sys; print(sys.executable)"` prints, or empty.
std::string askInterpreter() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    std::string error;
    const pid_t pid = spawnProcess({"python3", "-c", "import sys; print(sys.executable)"}, fds[1], -1, error);
    // The parent's copy of the write end must go, or read would never report the end of the
    // output.
    close(fds[1]);
    std::string out;
    char buffer[512];
    for (ssize_t got; pid > 0 && (got = read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        out.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    if (pid <= 0 || waitProcess(pid, 30000) != 0) return {};
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

std::string findInterpreter() {
    const char* path = std::getenv("PATH");
    const std::string searchPath = path ? path : "";
    std::string cacheFile;
    try {
        cacheFile = binaryDir() + "/test-python-interpreter";
    } catch (const std::exception&) {
    }
    if (!cacheFile.empty()) {
        // Two lines: the PATH the answer was found under, then the interpreter. A changed PATH or
        // a removed interpreter makes the entry stale.
        std::ifstream cache(cacheFile);
        std::string cachedPath, interpreter;
        if (std::getline(cache, cachedPath) && std::getline(cache, interpreter) && cachedPath == searchPath &&
            access(interpreter.c_str(), X_OK) == 0)
            return interpreter;
    }
    const std::string interpreter = askInterpreter();
    // An answer that is not an absolute path to an executable falls back to python3 and is not
    // cached, so the next program asks again.
    if (interpreter.empty() || interpreter.front() != '/' || access(interpreter.c_str(), X_OK) != 0) return "python3";
    if (!cacheFile.empty()) {
        // Written aside and renamed: test programs running at once read a
        // whole file or none.
        const std::string aside = cacheFile + "." + std::to_string(getpid());
        std::ofstream(aside, std::ios::trunc) << searchPath << "\n" << interpreter << "\n";
        std::error_code ignored;
        std::filesystem::rename(aside, cacheFile, ignored);
        if (ignored) std::filesystem::remove(aside, ignored);
    }
    return interpreter;
}

}  // namespace

const std::string& pythonInterpreter() {
    static const std::string interpreter = findInterpreter();
    return interpreter;
}

}  // namespace testsupport
