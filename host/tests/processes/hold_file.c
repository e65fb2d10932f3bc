/*
 * Holds a file open as a spreadsheet does on Windows: reading, sharing it
 * for reading only, so that no other program may write, rename or delete it.
 * Usage: hold_file FILE MARK GO: opens FILE, creates MARK, waits until GO
 * exists, closes FILE.
 */
#include <stdio.h>
#include <windows.h>

int main(int argc, char** argv) {
  HANDLE file;
  HANDLE mark;
  if (argc != 4) {
    fprintf(stderr, "usage: hold_file FILE MARK GO\n");
    return 2;
  }
  file = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, NULL,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) {
    fprintf(stderr, "hold_file: cannot open %s: error %lu\n", argv[1],
            GetLastError());
    return 1;
  }
  mark = CreateFileA(argv[2], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, NULL);
  if (mark != INVALID_HANDLE_VALUE) CloseHandle(mark);
  while (GetFileAttributesA(argv[3]) == INVALID_FILE_ATTRIBUTES) Sleep(20);
  CloseHandle(file);
  return 0;
}
