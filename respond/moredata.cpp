// 22 "More Data Added": the entry of responses into a survey's data file and its responses file,
// and the change and verification of saved ones, from its box of choices.
// A data file without a responses file (DEMO.DTA as shipped) gets one with its first new
// response, whose base is the responses the data file holds then.
#include "MYENDLIB.h"
#include "TLXRESP.h"

void moredata(opensv* os, task* tk, char (&dfds)[DIRLEN]) {
  survpick(os, tk, dfds, "DTA", "More Data Added: the data file the responses are added to");
  survtake(os);
  survcheck(os);
  choices(os);
  progend();
}
