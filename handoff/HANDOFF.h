// tallix.def, the hand-off file: the one line "name",code,port (no line end) that the shell writes
// in the package's folder before it starts a program, and that every program reads at its start.
//
// Each program reads the file by a rule of its own, and the rules differ on purpose: how many
// bytes are looked at, what ends the name, which fields are wanted. They are kept here together,
// as the rules of one reader (defbytes), so that the file has one owner. Nothing here draws on the
// screen: the program shows what it shows when the file is not there.
#pragma once

constexpr char DEFFILE[] = "tallix.def";

// What a reading of tallix.def came to: no file there; read as far as the rule wanted or to the
// file's end; the device failed a read, or the file is there and could not be opened (what was
// read before is taken as it is).
enum class defread { none, read, failed };

// The one reader: the file's bytes (0 to 255) handed to `take` one by one from the first, until
// it gives false or the file ends; `rule` is handed on to it.
defread defbytes(bool (*take)(int ch, void* rule), void* rule);

// ---- each program's rule ------------------------------------------------------------------------
// The places of the names the rules read, the zero byte included.
constexpr int ADDDIRS = 31;   // TLXADD's directory text
constexpr int TASKNAME = 40;  // TLXMAKE's and TLXRESP's name: 39 characters
constexpr int CARRYLEN = 40;  // WTALLIX's name carried over

// TLXADD: the name alone, into `dirs`: the text between the first double quote and the next one;
// what stands before the first quote is no part of it, and a 29th character between the quotes
// drops the name (""). "" without a closing quote.
defread defname(char (&dirs)[ADDDIRS]);
// TLXMAKE and TLXRESP: of the first 63 bytes, the name between the first two double quotes (at
// most 39 characters kept, into `name`), then the code and the port, each the signed decimal
// number after the next comma (0 where there is none). Without a closing quote all three are
// empty.
defread deftask(char (&name)[TASKNAME], short* code, short* port);
// TLXINFO: the code alone, from the first 29 bytes: the field between the first and the second
// comma after the quoted name, its first three characters read as a number (0 when negative or
// not reached). With a two-digit code that leaves room for a name of 23 characters.
defread defcode(short* code);
// WTALLIX: the name and the port of the previous file, carried over to the next (`dfds`). At most
// 40 characters and commas are counted, quotes aside; a byte 0xFF ends the file; the port is the
// one character after the second comma outside the quotes, less '0'.
defread defcarry(char (&dfds)[CARRYLEN], short* port);

// ---- writing it ---------------------------------------------------------------------------------
// The line "name",code,port into `line` (`room` places): its length.
int defline(char* line, int room, const char* name, short code, short port);
// tallix.def made that line whole in one step (a work file renamed over it), as the survey
// programs keep a folder the user has chosen: false when it cannot be written, the old file then
// as it was.
bool putdef(const char* name, short code, short port);
// tallix.def written with that line where it stands, through whatever has the name, as the shell
// writes it before each start: false when it cannot be made or the line did not reach the disk.
bool writedef(const char* name, short code, short port);
