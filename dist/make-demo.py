#!/usr/bin/env python3
"""Writes the sample survey DEMO.PRO and DEMO.DTA from the questionnaire and the list of
individual returns below, so that every count in DEMO.DTA follows from the returns.

    python3 dist/make-demo.py [folder]      (default: the folder of this script)

Both files are DOS text: every line ends with CR LF.

The data file: a header "response,q,skip,bigtotmtch,bigtotnomtch", then blocks of
bypass = s + q + 1 cells (s: all choices of all questions). With more than one demographic group
and some returns whose demographic question is blank, the first block holds those returns; then
one block per group. In a block: the block cell (returns, 0); for each question its cell
(answered, left blank) and one cell per choice:
  A, B  (times chosen, 0)
  C     (times chosen, rank points: a choice ranked r of n choices earns n - r + 1)
  D     (entries, total of the scores entered)
After the blocks, q cells (answered, left blank) over all returns.
"""
import os
import sys

TITLE = "DEMO - Staff Survey of Office Services"

# (type, question text, summary statement, note, choice titles)
QUESTIONS = [
    ("A", "1. In which department do you work?",
     "The responses were grouped by department as follows:",
     "Demographic question: mark one department",
     ["Sales", "Production", "Administration"]),
    ("A", "2. How satisfied are you with the canteen?",
     "Satisfaction with the canteen was rated as follows:",
     "Mark one answer",
     ["Very satisfied", "Satisfied", "Dissatisfied", "Very dissatisfied"]),
    ("B", "3. Which of these services do you use? (mark all that apply)",
     "The services used by the staff were:",
     "Mark every service used",
     ["Canteen", "Library", "Car park", "Sports club", "Creche"]),
    ("C", "4. Rank these improvements in order of importance (1 = most important)",
     "The improvements wanted, in order of preference:",
     "Enter the rank given to each choice",
     ["Longer opening hours", "Lower prices", "More choice of meals", "Quieter rest rooms"]),
    ("D", "5. How many hours a week do you spend on each of these?",
     "Hours a week spent by the respondents:",
     "Enter the hours given for each activity",
     ["Meetings", "Travel between sites", "Training"]),
    ("A", "6. How satisfied are you with the library?",
     "Satisfaction with the library was rated as follows:",
     "Mark one answer",
     ["Very satisfied", "Satisfied", "Dissatisfied", "Very dissatisfied"]),
]
DEMOG = 3          # question 1 is the demographic question, its choices the groups
PAIR = (2, 6)      # the two questions compared for matches

# The returns. Per question: A a choice number or None; B a set of choice numbers; C the choice
# numbers in rank order; D {choice number: score}. An empty value is a question left blank.
R = [
    (1, 1, {1, 2}, [2, 3, 1], {1: 6, 2: 4}, 1),
    (1, 2, {1, 3}, [2, 1], {1: 8}, 2),
    (1, 2, {1}, [3, 2, 1, 4], {1: 5, 2: 10, 3: 2}, 3),
    (1, 3, {3}, [2], {2: 12}, 3),
    (1, None, {1, 3, 4}, [1, 2], {1: 4}, 2),
    (2, 1, {1, 4}, [3, 1], {3: 6}, 1),
    (2, 3, {1, 3, 5}, [2, 3], {}, 4),
    (2, 4, {3}, [1, 3, 2], {1: 2, 3: 4}, 2),
    (2, 2, set(), [4, 2], {1: 1}, 2),
    (2, 2, {1, 2}, [3], {1: 3, 3: 8}, None),
    (2, 1, {1, 4, 5}, [], {2: 3}, 2),
    (3, 1, {1, 2}, [1, 4], {1: 10, 2: 2}, 1),
    (3, 2, {2}, [4, 1, 2, 3], {1: 12}, 1),
    (3, 2, {1, 2, 3}, [2, 1], {1: 9, 3: 3}, 2),
    (3, None, {2}, [1], {1: 7}, 3),
    (3, 3, {1}, [2, 3], {1: 11, 2: 1}, 3),
    (None, 2, {1, 3}, [2, 1], {2: 5}, 2),
    (None, 3, {3}, [], {1: 2}, 4),
    (None, 1, {1, 2, 5}, [3, 2, 1], {}, None),
]


def answered(value):
    return value is not None and value != set() and value != [] and value != {}


def block(returns):
    """The cells of one block over `returns`."""
    cells = [(len(returns), 0)]
    for j, (typ, _, _, _, choices) in enumerate(QUESTIONS):
        vals = [r[j] for r in returns]
        yes = sum(1 for v in vals if answered(v))
        cells.append((yes, len(vals) - yes))
        n = len(choices)
        for c in range(1, n + 1):
            if typ == "A":
                cells.append((sum(1 for v in vals if v == c), 0))
            elif typ == "B":
                cells.append((sum(1 for v in vals if v and c in v), 0))
            elif typ == "C":
                ranks = [v.index(c) + 1 for v in vals if v and c in v]
                cells.append((len(ranks), sum(n - r + 1 for r in ranks)))
            else:
                scores = [v[c] for v in vals if v and c in v]
                cells.append((len(scores), sum(scores)))
    return cells


def check(returns):
    for r in returns:
        assert len(r) == len(QUESTIONS)
        for (typ, _, _, _, choices), v in zip(QUESTIONS, r):
            n = len(choices)
            if typ == "A":
                assert v is None or 1 <= v <= n
            elif typ == "B":
                assert all(1 <= c <= n for c in v)
            elif typ == "C":
                assert len(set(v)) == len(v) and all(1 <= c <= n for c in v)
            else:
                assert all(1 <= c <= n and 0 <= s for c, s in v.items())


def profile():
    lines = ["%d,%d,%s" % (len(QUESTIONS), DEMOG, TITLE)]
    for typ, text, summary, note, choices in QUESTIONS:
        lines += ["%s,%d" % (typ, len(choices)), text, summary, note] + choices
    lines.append("pair,%d,%d" % PAIR)
    for k, line in enumerate(lines):
        assert len(line) <= 98, line
    return lines


def data():
    check(R)
    a, b = PAIR[0] - 1, PAIR[1] - 1
    both = [r for r in R if answered(r[a]) and answered(r[b])]
    mtch = sum(1 for r in both if r[a] == r[b])
    skip = sum(1 for r in R if not answered(r[0]))
    cells = []
    if DEMOG > 1 and skip > 0:
        cells += block([r for r in R if not answered(r[0])])
    if DEMOG > 1:
        for g in range(1, DEMOG + 1):
            cells += block([r for r in R if r[0] == g])
    else:
        cells += block(R)
    for j in range(len(QUESTIONS)):
        yes = sum(1 for r in R if answered(r[j]))
        cells.append((yes, len(R) - yes))
    assert all(0 <= x <= 32767 for cell in cells for x in cell)
    head = "%d,%d,%d,%d,%d" % (len(R), len(QUESTIONS), skip, mtch, len(both) - mtch)
    return [head] + ["%d,%d" % cell for cell in cells]


def write(path, lines):
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("ascii"))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    write(os.path.join(out, "DEMO.PRO"), profile())
    write(os.path.join(out, "DEMO.DTA"), data())


if __name__ == "__main__":
    main()
