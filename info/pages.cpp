// The nine pages of TLXINFO as tables of texts, and the routine that draws one of them.
//
// Every page stands on the same frame (columns 2 to 78, rows 1 to 24). Body lines are black on
// light grey; a highlighted piece is yellow on blue. No body line runs past column 76.
#include "TLXINFO.h"
#include "MYBOXLIB.h"
#include "conio.h"

namespace {

// One piece of text at a screen position. A column of 0 puts the piece right after the one
// before it on the same row, so that a highlighted word can follow normal text.
struct piece {
  // Screen columns count from 1 in conio, so 0 is free to serve as the mark for a piece that
  // follows on.
  short col;
  // Read only when the column is not 0. In a piece that follows on, the row merely records where
  // the text lands, and changing it moves nothing.
  short row;
  char hl;  // 1: yellow on blue
  // Null ends the table. showpage has no count to go by, so a table without that last entry would
  // be read past its end.
  const char* txt;
};

// One page: its body and the lines drawn below it. The entries of the table pages are filled by
// position, so two numbers given in the wrong order still compile and only show up as a misplaced
// line.
struct page {
  const piece* body;  // ends with a piece whose text is null
  // Drawn highlighted on every page, whatever the topic code. The blanks at both ends of the text
  // widen the blue bar.
  const char* prompt;
  // The row must lie below the last body row, because the prompt is drawn after the body and would
  // overwrite it. Page 8 is the tightest: its body ends on row 21, the prompt is on row 22 and the
  // hint on row 23, with the frame's last row at 24.
  short pcol, prow;
  const char* esc;  // the Esc hint, shown only while the overview runs; null for none
  short ecol, erow;
  // Unlike the Esc hint, the reminder does not depend on the topic code: a page that has one shows
  // it in the overview and on its own.
  short rcol, rrow;  // the reminder; column 0 for none
};

const char escup[] = "(or press <ESC> to return to the menu)";
const char esclow[] = "(or press <Esc> to return to the menu)";
// 55 characters, so from column 12 it fills columns 12 to 66.
const char remind[] = "* Be sure to print and read the complete instructions *";
const char cont[] = " PRESS ANY KEY TO CONTINUE ";

// Pages 1 and 2 belong to the overview alone; help asks for them only with code 41. On row 5 the
// first piece is 54 characters long and fills columns 5 to 58, so " Types " starts at 59 and "
// exist:" at 66. Lengthening the first piece shifts the other two to the right.
const piece page1[] = {
    {5, 3, 0, "TALLIX analyzes the answers given to a questionnaire and prints the"},
    {5, 4, 0, "accumulated results in an orderly form. It is mainly useful for"},
    {5, 5, 0, "multiple-choice questions, of which the following Four"},
    {0, 5, 1, " Types "},
    {0, 5, 0, " exist:"},
    {10, 7, 1, " A."},
    {13, 7, 0, "Only one choice to be made among several possible selections"},
    {10, 9, 1, " B."},
    {13, 9, 0, "A multi-choice question with several selections possible,"},
    {14, 10, 0, "but without any rank order in selection"},
    {10, 12, 1, " C."},
    {13, 12, 0, "A multi-choice question, but with each choice entered"},
    {14, 13, 0, "in rank order of importance to the respondent"},
    {10, 15, 1, " D."},
    {13, 15, 0, "A multi-entry question, but with scores for each entry totaled"},
    {14, 16, 0, "in the final summary. (example: collecting inventory data)"},
    {5, 18, 0, "TALLIX can handle up to 100 questions and up to 40 response choices."},
    {5, 19, 0, "Usually, more than 1000 responses can be included."},
    {5, 20, 0, "Entering the responses can be broken off at any time: the data entered"},
    {5, 21, 0, "so far are kept on disk, and are included when the work is resumed."},
    {0, 0, 0, nullptr}};

// Row 10 is a chain of four pieces. The highlighted ones bring their own blanks, which separate
// them from the plain words; the chain starts at column 7 and ends at column 68. A change to one
// piece moves all that follow it, so the whole row has to be counted again against the limit of
// column 76.
const piece page2[] = {
    {7, 4, 0, "This overview is only an outline. The complete instructions for"},
    {7, 5, 0, "TALLIX are in the document file WTALLIX.DOC, which runs to 42 pages."},
    {7, 6, 0, "Please print the instructions and read them before you design a new"},
    {7, 7, 0, "questionnaire or adapt an existing one."},
    {7, 9, 0, "To print the instructions, return to the TALLIX menu window and"},
    {7, 10, 0, "go to the"},
    {0, 10, 1, " VIEW/PRINT "},
    {0, 10, 0, "menu, then pick"},
    {0, 10, 1, " INSTRUCTIONS VIEW/PRINT. "},
    {7, 11, 0, "The document opens in WRITE; print it there with FILE/PRINT."},
    {7, 12, 0, "Have the printer ready, with paper enough for all 42 pages."},
    {0, 0, 0, nullptr}};

const piece page3[] = {
    {8, 4, 0, "The responses to a survey can be analyzed by demographic groups:"},
    {8, 5, 0, "subdivisions of the respondents such as their age, their gender"},
    {8, 6, 0, "or the region they live in, or, where the respondents are"},
    {8, 7, 0, "companies, the number of their employees or the size of their sales."},
    {8, 8, 0, "Each group is then analyzed on its own, and a summary of all the"},
    {8, 9, 0, "groups together is given along with the separate analyses."},
    {8, 11, 0, "Dividing the responses into groups is optional. If it is used, the"},
    {8, 12, 0, "first question of the questionnaire should establish the"},
    {8, 13, 0, "demographic class of the respondent."},
    {8, 15, 0, "Only one such separation can be made in a survey, and it can have"},
    {8, 16, 0, "up to nine areas or divisions."},
    {0, 0, 0, nullptr}};

const piece page4[] = {
    {5, 2, 0, "Before TALLIX can be used for a survey, some basic information about"},
    {5, 3, 0, "the questionnaire must be set up and stored. For every survey this"},
    {5, 4, 0, "information consists of:"},
    {10, 6, 0, "(1) the type of each question,"},
    {10, 8, 0, "(2) a response summary statement for each question,"},
    {10, 10, 0, "(3) the choice titles for the choices of each question, and"},
    {10, 12, 0, "(4) the number and titles of any demographic subdivisions."},
    {10, 14, 0, "This setup information is kept in a separate file, the"},
    {5, 15, 0, "profile file. It is made when the program is first used for a survey,"},
    {5, 16, 0, "through the command Make New Survey in the File menu of the TALLIX"},
    {5, 17, 0, "menu window."},
    {5, 19, 0, "Once the profile is complete, a questionnaire form can be printed"},
    {5, 20, 0, "from it for distribution to the respondents."},
    {0, 0, 0, nullptr}};

// The sample question takes two highlighted rows. Each blue bar is as long as its own text, so the
// first covers columns 10 to 74 and the second only 10 to 43.
const piece page5[] = {
    {5, 3, 0, "The response summary statement is best shown by an example."},
    {5, 5, 0, "Suppose that a questionnaire contains the following question:"},
    {10, 7, 1, " Q. Please put an X in the square corresponding to the number of "},
    {10, 8, 1, "  employees in your organization. "},
    {5, 10, 0, "In the report, the results of such a question would be listed under"},
    {5, 11, 0, "a heading like this one:"},
    {7, 13, 1, " For responding companies, the employees were grouped as follows: "},
    {5, 15, 0, "That heading is the response summary statement. Every question needs"},
    {5, 16, 0, "one, and it must fit on one line. The text of the question itself"},
    {5, 17, 0, "may stand in its place."},
    {0, 0, 0, nullptr}};

// The last line, on row 20, has 72 characters from column 5 and so ends exactly on column 76, the
// limit: it has no room for another letter.
const piece page6[] = {
    {5, 2, 0, "The example question goes on with its possible choices."},
    {5, 4, 0, "Here the respondent has four choices for the number of employees,"},
    {5, 5, 0, "one square for each:"},
    {15, 7, 1, " Less than 10 "},
    {15, 9, 1, " 11 to 25 "},
    {15, 11, 1, " 26 to 100 "},
    {15, 13, 1, " Over 100 "},
    {5, 15, 0, "These are the choice titles of the question. You give the choice"},
    {5, 16, 0, "titles of each question, together with its type and its response"},
    {5, 17, 0, "summary statement, with Make New Survey the first time the program"},
    {5, 18, 0, "is used for a questionnaire."},
    {5, 20, 0, "The results can be sorted and printed in descending order of preference."},
    {0, 0, 0, nullptr}};

// Both highlighted menu paths are broken over two rows, and each second half needs a column of its
// own, since a piece with column 0 would simply carry on along the old row. On row 11 the chain
// already reaches column 75 with " INPUT DATA-", so the rest starts row 12. " MORE DATA ADDED" has
// no closing blank because a comma follows it directly.
const piece page7[] = {
    {5, 3, 0, "A partly completed sample questionnaire, DEMO, comes on the"},
    {5, 4, 0, "distribution disk, so that you can practice with TALLIX before you"},
    {5, 5, 0, "design a survey of your own. The sample has a simple demographic"},
    {5, 6, 0, "separation, and it examines the correlation between the responses"},
    {5, 7, 0, "to two of its questions. It is a good way to see what the program"},
    {5, 8, 0, "can do."},
    {5, 10, 0, "You can preview the report of the sample on the screen with"},
    {0, 10, 1, " VIEW/PRINT-"},
    {5, 11, 1, " VIEW REPORT "},
    {0, 11, 0, "in the menus. You can practice data entry with"},
    {0, 11, 1, " INPUT DATA-"},
    {5, 12, 1, " MORE DATA ADDED"},
    {0, 12, 0, ", choosing DEMO.DTA when you are asked for a file."},
    {5, 13, 0, "The responses you enter are added to the sample's data."},
    {5, 15, 0, "When you are familiar with the program, make a short practice"},
    {5, 16, 0, "profile with two or three simple questions through the command"},
    {5, 17, 0, "Make New Survey in the File menu, and enter a few responses to see"},
    {5, 18, 0, "how the results are reported."},
    {0, 0, 0, nullptr}};

const piece page8[] = {
    {5, 2, 0, "A few hints on designing a questionnaire for TALLIX:"},
    {5, 3, 0, "Number the questions, and number the choices within each question."},
    {5, 4, 0, "Put the demographic question, if there is one, first."},
    {5, 5, 0, "Avoid questions that ask for written answers: they cannot be"},
    {5, 6, 0, "tabulated. Keep to the questions, and to the choices, that really"},
    {5, 7, 0, "matter to you."},
    {5, 9, 0, "Think of the length of the report. Count on no more than 3 or 4"},
    {5, 10, 0, "questions analyzed on each printed page. A demographic separation"},
    {5, 11, 0, "multiplies the length of the report, since every group is analyzed"},
    {5, 12, 0, "on its own as well as in the summary."},
    {5, 14, 0, "Try out the report of a new survey before all its responses are in."},
    {5, 15, 0, "A report can be sent to the printer or shown on the screen, and the"},
    {5, 16, 0, "screen is the quicker way to see how it will look. So, for the first"},
    {5, 17, 0, "reports of a new survey:"},
    {5, 18, 0, "BE SURE TO USE THE OPTION THAT PRINTS THE REPORT TO THE SCREEN"},
    {5, 19, 0, "Do so after the first few responses have been entered, so that you"},
    {5, 20, 0, "can judge the length and the format of the report early, while the"},
    {5, 21, 0, "design of the questionnaire is still easy to change."},
    {0, 0, 0, nullptr}};

const piece page9[] = {
    {5, 3, 0, "TALLIX is not a commercial program. It is offered to everyone who"},
    {5, 4, 0, "needs to tabulate the answers to a questionnaire."},
    {5, 5, 0, "If you make use of the program, please send a small voluntary"},
    {5, 6, 0, "contribution of $15. It helps to cover the cost of the work that"},
    {5, 7, 0, "has gone into TALLIX, and of keeping it up to date."},
    {5, 8, 0, "Thank you for your support."},
    {5, 10, 0, "Your comments and suggestions are welcome at any time; they help"},
    {5, 11, 0, "to make the next release of TALLIX better."},
    {5, 12, 0, "Registered users receive notice of future releases as they appear."},
    {5, 13, 0, "Telephone support is free: please call with any question about"},
    {5, 14, 0, "the program."},
    {10, 16, 0, "Checks, comments or suggestions to:"},
    {13, 18, 0, "TALLIX Software"},
    {13, 19, 0, "100 Example Road"},
    {13, 20, 0, "Anytown, XX 00000"},
    {13, 21, 0, "Telephone (555) 555-0147"},
    {0, 0, 0, nullptr}};

// Indexed by page number less one. Code 42 makes help ask for page 3, which is pages[2]; code 48
// asks for page 9, which is pages[8]. The order here must therefore stay in step with the loops in
// help. Page 9 needs no Esc hint, as its prompt already says that any key leads back to the menu.
const page pages[9] = {
    {page1, cont, 25, 23, nullptr, 0, 0, 0, 0},
    {page2, cont, 26, 18, nullptr, 0, 0, 0, 0},
    {page3, cont, 25, 19, escup, 21, 21, 12, 22},
    {page4, cont, 25, 22, escup, 21, 23, 0, 0},
    {page5, cont, 26, 19, escup, 21, 21, 12, 23},
    {page6, cont, 26, 22, esclow, 21, 23, 0, 0},
    {page7, cont, 26, 21, escup, 21, 23, 0, 0},
    {page8, " PRESS ANY KEY CONTINUE ", 25, 22, escup, 19, 23, 0, 0},
    {page9, " PRESS ANY KEY TO RETURN TO THE MENU ", 19, 23, nullptr, 0, 0, 0, 0}};

// The resting colours, the same pair that help sets before the first page. showpage returns to
// them after each highlighted text, so plain text need not set any.
void normal() {
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
}

// Stays in force until normal is called, so each use in showpage is paired with one.
void bright() {
  textcolor(YELLOW);
  textbackground(BLUE);
}

}  // namespace

// Draws from top to bottom, frame first so that the texts land on it, then waits for a key. The
// page number is used as an index without a check and must be 1 to 9; help passes no other. The
// code decides only whether the Esc hint appears.
char showpage(short pg, short code) {
  const page* p = &pages[pg - 1];
  const piece* b;

  mywindow2(2, 1, 79, 24);
  for (b = p->body; b->txt != nullptr; b++) {
    // cputs leaves the cursor just after its last character and a change of colour does not move
    // it, so skipping gotoxy is all that joins a piece to the one before. The first piece of a
    // page therefore needs a real column.
    if (b->col != 0) gotoxy(b->col, b->row);
    if (b->hl) bright();
    cputs(b->txt);
    // Called after plain pieces too, which changes nothing there and saves a second test.
    normal();
  }

  gotoxy(p->pcol, p->prow);
  bright();
  cputs(p->prompt);
  normal();
  // With any other code the topic is a single page and every key ends it, so the hint would tell
  // the user nothing. It is drawn in the plain colours that normal has just restored.
  if (code == 41 && p->esc != nullptr) {
    gotoxy(p->ecol, p->erow);
    cputs(p->esc);
  }
  if (p->rcol != 0) {
    gotoxy(p->rcol, p->rrow);
    bright();
    cputs(remind);
    normal();
  }
  // Waits without echoing the key, so the page stays as drawn. help compares the result with 27,
  // the code of Esc, to leave the overview early; after page 9 it ignores the result.
  return (char)getch();
}
