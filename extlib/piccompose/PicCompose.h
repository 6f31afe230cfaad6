#pragma once

// The entries of the picture composition library libpiccompose.so: one current sheet at a
// time, drawn on with top-left pixel coordinates unless an entry says otherwise. Texts and paths
// are NUL-terminated UTF-8 byte strings. Each returns non-zero when it did its work, 0 when it
// could not (no sheet, an unreadable picture, a failed save); the caller may ignore it.
extern "C" {

// Sets the library up for drawing; needs the program's application object. May be called again
// before Release.
int Init();
// Drops the current sheet.
int Release();
// A new white sheet of width x height pixels replaces the current one.
int CreatePic(int width, int height);
// Pastes the picture file (recognised by its content) stretched into the rectangle from
// (left, top) to (right, bottom). mode is 1 in every call and selects that stretching.
int piccompose(const char* file, int mode, int left, int top, int right, int bottom);
// Writes text in black, as large as fits, centred in the rectangle.
int DrawTextInPic(const char* text, int left, int top, int right, int bottom);
// A one-pixel line from (x1, y1) to (x2, y2) with y measured upward from the sheet's bottom
// edge; colour is 0xRRGGBB (16711680 is red).
int DrawLine(int x1, int x2, int y1, int y2, int colour);
// Writes the sheet to exactly path, replacing a file there: format 0 a 24-bit BMP, 1 a JPEG of
// quality (1 to 100).
int Save(const char* path, int format, int quality);
// Records dotsPerInch as the current sheet's resolution; its saved file carries it (the JFIF
// density of a JPEG, the pixels per metre of a BMP), so a sheet prints at its size. A new
// sheet starts at 72.
int SetResolution(int dotsPerInch);
// Rescales the current sheet to width x height pixels.
int Resample(int width, int height);
// Makes the picture file the current sheet.
int LoadImageFromFile(const char* file);
// The size of the current sheet, 0 without one.
int GetWidth();
int GetHeight();

using InitEntry = int (*)();
using ReleaseEntry = int (*)();
using CreatePicEntry = int (*)(int, int);
using PiccomposeEntry = int (*)(const char*, int, int, int, int, int);
using DrawTextInPicEntry = int (*)(const char*, int, int, int, int);
using DrawLineEntry = int (*)(int, int, int, int, int);
using SaveEntry = int (*)(const char*, int, int);
using SetResolutionEntry = int (*)(int);
using ResampleEntry = int (*)(int, int);
using LoadImageFromFileEntry = int (*)(const char*);
using GetWidthEntry = int (*)();
using GetHeightEntry = int (*)();
}
