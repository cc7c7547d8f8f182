/*
 * Tests for TStringList and TList: lookup that ignores case by default, sorted lists and their
 * duplicate rules, splitting text into lines, nested update counting, Assign, name=value lines,
 * index errors, a long pseudo-random run checked against std::vector, and TList's Move, Exchange
 * and Remove.
 */
#include "host/core/Strings.h"
#include "host/core/Exceptions.h"
#include "host/core/List.h"
#include "host/core/Unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo {
namespace {

TEST(StringListTest, IndexOfIgnoresCaseUnlessCaseSensitive)
{
    TStringList list;
    list.Add("Alpha");
    list.Add("Ärger");
    EXPECT_EQ(list.IndexOf("ALPHA"), 0);
    // Case folding also covers the non-ASCII "Ä".
    EXPECT_EQ(list.IndexOf("äRGER"), 1);
    EXPECT_EQ(list.IndexOf("beta"), -1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("ALPHA"), -1);
    EXPECT_EQ(list.IndexOf("Alpha"), 0);
}

TEST(StringListTest, SortedListKeepsOrderAndHandlesDuplicates)
{
    TStringList list;
    // With Sorted on, Add puts each line in order. The default duplicate rule quietly drops a line
    // that equals another one ignoring case.
    list.SetSorted(true);
    for (const char* s : { "pear", "Apple", "fig", "apple" })
        list.Add(s);
    ASSERT_EQ(list.Count(), 3); // "apple" is a duplicate of "Apple" ignoring case
    EXPECT_EQ(list.Strings(0), "Apple");
    EXPECT_EQ(list.Strings(1), "fig");
    EXPECT_EQ(list.Strings(2), "pear");
    EXPECT_EQ(list.IndexOf("PEAR"), 2);
    // A sorted list refuses an insert at a given index.
    EXPECT_THROW(list.Insert(0, "x"), EListError);

    // With dupError, the same duplicate throws; with dupAccept, it is kept and the count grows to
    // 4.
    list.SetDuplicates(dupError);
    EXPECT_THROW(list.Add("FIG"), EListError);
    list.SetDuplicates(dupAccept);
    list.Add("FIG");
    EXPECT_EQ(list.Count(), 4);
}

TEST(StringListTest, TextSplitsAtEveryLineBreakKindAndJoinsWithLineFeeds)
{
    TStringList list;
    // CR LF, a lone CR and a lone LF each end a line. Text joins the lines with LF and ends with a
    // trailing LF.
    list.SetText("a\r\nb\rc\nd");
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Strings(3), "d");
    EXPECT_EQ(list.Text(), "a\nb\nc\nd\n");
    list.SetText("");
    EXPECT_EQ(list.Count(), 0);
    // Two breaks give two empty lines; a final break does not start an extra line.
    list.SetText("\n\n");
    EXPECT_EQ(list.Count(), 2);
}

TEST(StringListTest, UpdatesHoldChangeEventsUntilTheOutermostEndUpdate)
{
    TStringList list;
    int changes = 0;
    // Outside an update, each Add fires OnChange once. Inside nested BeginUpdate calls, the Add
    // and the Delete fire nothing until the outermost EndUpdate, which fires a single event.
    list.OnChange = [&](TObject*) { ++changes; };
    list.Add("a");
    EXPECT_EQ(changes, 1);
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add("b");
    list.Delete(0);
    list.EndUpdate();
    EXPECT_EQ(changes, 1);
    list.EndUpdate();
    EXPECT_EQ(changes, 2);
}

TEST(StringListTest, AssignCopiesLinesAndObjectsAndRejectsOtherClasses)
{
    TStringList source;
    TStringList dummy;
    source.AddObject("one", &dummy);
    source.Add("two");
    TStringList target;
    target.Add("old");
    // Assign replaces the old line "old" and copies the object pointers as well as the text.
    target.Assign(&source);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.Objects(0), &dummy);
    EXPECT_EQ(target.Strings(1), "two");

    TPersistent other;
    // Assigning from a plain TPersistent throws EConvertError and leaves the target as it was.
    EXPECT_THROW(target.Assign(&other), EConvertError);
    EXPECT_EQ(target.Count(), 2);
}

TEST(StringListTest, NameValueLines)
{
    TStringList list;
    list.Add("Key=Value=More");
    list.Add("plain");
    // The key is matched ignoring case, and the value is everything after the first '='. A line
    // without '=' has an empty name. SetValues with a key that is not there appends "New=1" at the
    // end.
    EXPECT_EQ(list.Values("KEY"), "Value=More");
    EXPECT_EQ(list.Names(1), "");
    list.SetValues("New", "1");
    EXPECT_EQ(list.Strings(2), "New=1");
}

TEST(StringListTest, IndexOutOfRangeRaisesListError)
{
    TStringList list;
    // Both an empty list and a negative index throw; the message carries the bad index.
    EXPECT_THROW(list.Strings(0), EListError);
    EXPECT_THROW(list.Delete(-1), EListError);
    try {
        list.Strings(3);
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (3)");
    }
}

TEST(StringListTest, LongListsKeepOrderThroughInsertsDeletesAndSorting)
{
    // Thousands of lines at pseudo-random places, checked against a plain
    // vector doing the same.
    TStringList list;
    std::vector<std::string> model;
    uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so every run gives the same sequence. The
    // comma expression first updates seed, then returns bits 8 and up, reduced to 0..99999.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 100000u; };
    for (int i = 0; i < 3000; ++i) {
        // The position ranges over 0..size, so appends at the end are covered too.
        int at = static_cast<int>(next() % (model.size() + 1));
        std::string line = "line " + std::to_string(next());
        list.Insert(at, line);
        model.insert(model.begin() + at, line);
        // 1000 of the 3000 steps also delete a line, which leaves 2000 lines, enough for
        // model[1234] below.
        if (i % 3 == 0) {
            int gone = static_cast<int>(next() % model.size());
            list.Delete(gone);
            model.erase(model.begin() + gone);
        }
    }
    ASSERT_EQ(list.Count(), static_cast<int>(model.size()));
    for (int i = 0; i < list.Count(); ++i)
        ASSERT_EQ(list.Strings(i), model[static_cast<size_t>(i)]) << i;

    // Duplicates are allowed before sorting so that equal random lines survive. Switching Sorted
    // on orders the existing lines, and every later Add inserts in place, as the order check over
    // the whole list shows.
    list.SetDuplicates(dupAccept);
    list.SetSorted(true);
    for (int i = 0; i < 500; ++i)
        list.Add("extra " + std::to_string(next()));
    for (int i = 1; i < list.Count(); ++i)
        ASSERT_LE(AnsiCompareText(list.Strings(i - 1), list.Strings(i)), 0) << i;
    int index = -1;
    ASSERT_TRUE(list.Find(model[1234], index));
    EXPECT_EQ(list.Strings(index), model[1234]);
    EXPECT_TRUE(index == 0 || AnsiCompareText(list.Strings(index - 1), model[1234]) < 0) << "the first equal line";
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // After Clear, the first Add returns index 0 again.
    EXPECT_EQ(list.Add("again"), 0);
}

TEST(ListTest, MoveExchangeAndRemove)
{
    int a = 1, b = 2, c = 3;
    TList<int> list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    // Move takes out the entry and reinserts it at the target, shifting those in between: [a,b,c]
    // becomes [b,c,a]. Exchange then gives [c,b,a], and Remove(&c) returns 0.
    list.Move(0, 2);
    EXPECT_EQ(list[0], &b);
    EXPECT_EQ(list[2], &a);
    list.Exchange(0, 1);
    EXPECT_EQ(list[0], &c);
    EXPECT_EQ(list.Remove(&c), 0);
    EXPECT_EQ(list.Remove(&c), -1);
    EXPECT_EQ(list.Count(), 2);
    // Out-of-range calls throw and leave the count unchanged.
    EXPECT_THROW(list.Items(2), EListError);
    EXPECT_THROW(list.Move(0, 5), EListError);
    EXPECT_EQ(list.Count(), 2);
}

TEST(ListTest, MoveShiftsTheEntriesBetweenBothPlaces)
{
    struct Case {
        const char* Name;
        int From;
        int To;
        std::vector<int> Expected;
    };
    const Case cases[] = {
        { "forward to the end", 0, 3, { 1, 2, 3, 0 } },
        { "forward by one", 1, 2, { 0, 2, 1, 3 } },
        { "back to the start", 3, 0, { 3, 0, 1, 2 } },
        { "back by one", 2, 1, { 0, 2, 1, 3 } },
        { "in place", 2, 2, { 0, 1, 2, 3 } },
        { "target past the end", 1, 4, { 0, 1, 2, 3 } },
        { "source before the start", -1, 2, { 0, 1, 2, 3 } },
    };
    int values[] = { 0, 1, 2, 3 };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TList<int> list;
        for (int& value : values)
            list.Add(&value);
        // Only in-range pairs are moved. Any other pair has to throw and leave the order
        // untouched, which the last two cases check.
        bool inRange = c.From >= 0 && c.From < 4 && c.To >= 0 && c.To < 4;
        if (inRange)
            list.Move(c.From, c.To);
        else
            EXPECT_THROW(list.Move(c.From, c.To), EListError);
        std::vector<int> order;
        for (int* item : list)
            order.push_back(*item);
        EXPECT_EQ(order, c.Expected);
    }
}

} // namespace
} // namespace tarvo
