#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// Runs the built labelfile executable in a child process, with its standard
// streams redirected through files in a test's own folder.
namespace labelfiletest {

struct Result {
  int exit = -1;
  std::string out;
  std::string err;
};

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Starts the tool in a child process and returns its id; Finish waits for
// it. `input` goes to the tool's standard input; `prepare`, when given, runs
// in the child before the tool starts (to change its environment).
inline pid_t StartLabelfile(const std::filesystem::path& dir, const std::vector<std::string>& args,
                            const std::string& input = "",
                            const std::function<void()>& prepare = {}) {
  const std::filesystem::path in = dir / ".stdin", out = dir / ".stdout", err = dir / ".stderr";
  std::ofstream(in, std::ios::binary) << input;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(::open(in.c_str(), O_RDONLY), 0);
    ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    if (prepare) prepare();
    std::vector<char*> argv{const_cast<char*>(LABELFILE_EXE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(LABELFILE_EXE, argv.data());
    ::_exit(127);
  }
  return pid;
}

// Waits for the tool started in `dir`; exit -1 when a signal ended it.
inline Result FinishLabelfile(const std::filesystem::path& dir, pid_t pid, int* signal = nullptr) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  Result r;
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (signal) *signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  r.out = ReadAll(dir / ".stdout");
  r.err = ReadAll(dir / ".stderr");
  return r;
}

inline Result RunLabelfile(const std::filesystem::path& dir, const std::vector<std::string>& args,
                           const std::string& input = "",
                           const std::function<void()>& prepare = {}) {
  return FinishLabelfile(dir, StartLabelfile(dir, args, input, prepare));
}

}  // namespace labelfiletest
