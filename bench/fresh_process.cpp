/*
 * Finds the path of the running executable, starts it again through a shell pipe and parses the
 * number it prints. Any failure along the way ends in nullopt rather than a made-up time.
 */
#include "bench/fresh_process.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <climits>
#endif

namespace vrxbench {

namespace {

std::string this_program() {
#ifdef _WIN32
  char file[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, file, MAX_PATH);
  // A length equal to MAX_PATH means the path was cut off.
  return length == 0 || length == MAX_PATH ? std::string() : file;
#else
  char file[PATH_MAX] = {};
  // readlink adds no terminator, so the string is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", file, sizeof file - 1);
  return length <= 0 ? std::string()
                     : std::string(file, static_cast<std::size_t>(length));
#endif
}

}  // namespace

std::optional<double> first_call_in_fresh_process(int index) {
  const std::string program = this_program();
  if (program.empty()) return std::nullopt;
  // Quoted for the shell (POSIX) or the command interpreter (Windows).
  std::string command =
      "\"" + program + "\" --first-call " + std::to_string(index);
#ifdef _WIN32
  // cmd.exe strips the outer pair of quotes of /c's argument.
  command = "\"" + command + "\"";
  FILE* output = _popen(command.c_str(), "r");
#else
  FILE* output = popen(command.c_str(), "r");
#endif
  if (output == nullptr) return std::nullopt;
  double value = 0;
  const bool read = std::fscanf(output, "%lf", &value) == 1;
#ifdef _WIN32
  // Closing the pipe waits for the child and yields its exit status, so it comes before the result
  // is judged.
  const int status = _pclose(output);
#else
  const int status = pclose(output);
#endif
  // A number from a child that then failed is discarded.
  if (!read || status != 0) return std::nullopt;
  return value;
}

}  // namespace vrxbench
