// Test helper for the Windows leg: plays the other programs that hold the
// converter's files open, and reads or sets file attributes.
//
//   holdfile hold PATH ACCESS SHARE
//       opens PATH (ACCESS and SHARE are letters of r, w, d; "-" shares
//       nothing), prints "held" and keeps it open until a line or the end
//       of standard input, then prints "released";
//   holdfile lock PATH
//       like hold with read and write access, shared in every way, and the
//       whole file locked against other programs;
//   holdfile catch DIRECTORY ACCESS SHARE MILLISECONDS
//       like an indexer: until a line or the end of standard input, opens
//       each temporary file of the converter that appears in DIRECTORY
//       once, prints "caught" and holds it for MILLISECONDS;
//   holdfile attrib PATH [+-]h [+-]s ...
//       sets or clears the hidden, system, archive and read-only attributes;
//   holdfile attributes PATH
//       prints the letters of those that are set (A H R S), or "missing".
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

DWORD access_of(const char* letters) {
  DWORD access = 0;
  for (const char* c = letters; *c != '\0'; ++c) {
    if (*c == 'r') access |= GENERIC_READ;
    if (*c == 'w') access |= GENERIC_WRITE;
    if (*c == 'd') access |= DELETE;
  }
  return access;
}

DWORD share_of(const char* letters) {
  DWORD share = 0;
  for (const char* c = letters; *c != '\0'; ++c) {
    if (*c == 'r') share |= FILE_SHARE_READ;
    if (*c == 'w') share |= FILE_SHARE_WRITE;
    if (*c == 'd') share |= FILE_SHARE_DELETE;
  }
  return share;
}

void say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

HANDLE input_ended = nullptr;

DWORD WINAPI watch_input(void*) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  char c = 0;
  DWORD got = 0;
  while (::ReadFile(input, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
  }
  ::SetEvent(input_ended);
  return 0;
}

void start_watching_input() {
  input_ended = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ::CloseHandle(::CreateThread(nullptr, 0, watch_input, nullptr, 0, nullptr));
}

bool input_has_ended(DWORD wait_ms) {
  return ::WaitForSingleObject(input_ended, wait_ms) == WAIT_OBJECT_0;
}

int hold(const char* path, const char* access, const char* share, bool lock = false) {
  const HANDLE handle = ::CreateFileA(path, access_of(access), share_of(share), nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    std::printf("cannot open %s: error %lu\n", path, ::GetLastError());
    return 2;
  }
  if (lock && !::LockFile(handle, 0, 0, MAXDWORD, MAXDWORD)) {
    std::printf("cannot lock %s: error %lu\n", path, ::GetLastError());
    return 2;
  }
  start_watching_input();
  say("held");
  input_has_ended(INFINITE);
  ::CloseHandle(handle);
  say("released");
  return 0;
}

int catch_temporaries(const char* directory, const char* access, const char* share, DWORD hold_ms) {
  const std::string folder = std::string(directory) + "\\";
  start_watching_input();
  say("watching");
  std::string last;
  while (!input_has_ended(0)) {
    WIN32_FIND_DATAA found{};
    const HANDLE search = ::FindFirstFileA((folder + ".tolvctl-*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    ::FindClose(search);
    if (last == found.cFileName) continue;
    const HANDLE handle =
        ::CreateFileA((folder + found.cFileName).c_str(), access_of(access), share_of(share),
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) continue;
    last = found.cFileName;
    say("caught");
    ::Sleep(hold_ms);
    ::CloseHandle(handle);
  }
  return 0;
}

DWORD attribute_of(char letter) {
  switch (letter) {
    case 'a':
      return FILE_ATTRIBUTE_ARCHIVE;
    case 'h':
      return FILE_ATTRIBUTE_HIDDEN;
    case 'r':
      return FILE_ATTRIBUTE_READONLY;
    case 's':
      return FILE_ATTRIBUTE_SYSTEM;
    default:
      return 0;
  }
}

int set_attributes(const char* path, int count, char** changes) {
  DWORD attributes = ::GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return 2;
  for (int i = 0; i < count; ++i) {
    const DWORD bit = attribute_of(changes[i][1]);
    attributes = changes[i][0] == '+' ? (attributes | bit) : (attributes & ~bit);
  }
  return ::SetFileAttributesA(path, attributes) ? 0 : 2;
}

int show_attributes(const char* path) {
  const DWORD attributes = ::GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    say("missing");
    return 0;
  }
  std::string letters;
  for (char letter : {'a', 'h', 'r', 's'}) {
    if ((attributes & attribute_of(letter)) != 0) letters += static_cast<char>(letter - 'a' + 'A');
  }
  say(letters.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "hold" && argc == 5) return hold(argv[2], argv[3], argv[4]);
  if (command == "lock" && argc == 3) return hold(argv[2], "rw", "rwd", true);
  if (command == "catch" && argc == 6) {
    return catch_temporaries(argv[2], argv[3], argv[4],
                             static_cast<DWORD>(std::strtoul(argv[5], nullptr, 10)));
  }
  if (command == "attrib" && argc >= 3) return set_attributes(argv[2], argc - 3, argv + 3);
  if (command == "attributes" && argc == 3) return show_attributes(argv[2]);
  std::fprintf(stderr, "usage: see the comment at the top of holdfile.cpp\n");
  return 64;
}
