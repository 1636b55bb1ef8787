// The stand-in for a program of the package that this release does not carry: one screen that
// says so, a key, and the way out every DOS program of the package takes.
#pragma once

// `prog` is the program's file name, `what` up to three lines saying what it is for.
[[noreturn]] void notinrel(const char* prog, const char* const what[3]);
