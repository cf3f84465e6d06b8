// The typed edit's lookup list driven by typed keys and clicks: matching, order, shown values, several
// items in one value, the history, the keys of the open list, and the value and history stored in an
// INI file or the registry.
#include "controls/AdvEdit.h"

#include "platform/framework/Filer.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UString.h"
#include "platform/win32/wininput.h"
#include "tests/controls/ControlsTesting.h"

namespace {

// Fixture for the lookup tests: one helper builds a shown, focused edit whose lookup holds five
// display and value pairs, and the others type through the window manager's input and read back
// what the lookup window's list holds and has selected.
class AdvEditLookupTest : public StyledControlsTest {
protected:
    // A shown edit with the focus and a lookup over a few cities and their codes.
    TAdvEdit* AddLookupEdit() {
        auto* edit = Add<TAdvEdit>(10, 10, 150, 24);
        TLookupSettings* lookup = edit->Lookup();
        lookup->SetEnabled(true);
        // The entries go in unsorted and 'rotterdam' is the only one in lower case, so the
        // expected lists below show the list's own sorted order and the case-sensitive case can
        // tell 'ro' from 'RO'.
        lookup->AddPair(u"Rome", u"ROM");
        lookup->AddPair(u"Berlin", u"BER");
        lookup->AddPair(u"Barcelona", u"BCN");
        lookup->AddPair(u"rotterdam", u"RTM");
        lookup->AddPair(u"Bern", u"BRN");
        ShowForm();
        // The focus is set only after the form is shown, and Pump lets the focus messages run, so
        // the first typed key already lands in the edit.
        edit->SetFocus();
        Pump();
        return edit;
    }
    static void Type(const String& text) {
        for (Char c : text)
            win32::input::TypeCharacter(c);
        // One Pump after the last character, not after each, so every typed key is handled before
        // the caller checks the list.
        Pump();
    }
    // The list's items joined by "|".
    static String Items(TAdvEdit* edit) {
        TStrings* items = edit->LookupWindow()->ListControl()->Items();
        String joined;
        for (Integer i = 0; i < items->Count(); ++i)
            joined += (i > 0 ? u"|" : u"") + items->Strings(i);
        return joined;
    }
    static String Selected(TAdvEdit* edit) {
        TListBoxTab* list = edit->LookupWindow()->ListControl();
        Integer index = list->ItemIndex();
        return index < 0 ? String(u"<none>") : list->Items()->Strings(index);
    }
};

// One row of the matching table: the typed text and the three search switches the test sets on the
// edit before typing.
struct MatchCase {
    const char* name;
    const char16_t* typed;
    bool fullTextSearch;
    bool caseSensitive;
    bool searchValue;
    const char16_t* expected; // the items in list order; empty when the list stays hidden
};

class LookupMatching : public AdvEditLookupTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(LookupMatching, ListsTheMatchingEntriesSorted) {
    const MatchCase& c = GetParam();
    TAdvEdit* edit = AddLookupEdit();
    edit->SetFullTextSearch(c.fullTextSearch);
    edit->Lookup()->SetCaseSensitive(c.caseSensitive);
    edit->Lookup()->SetSearchValue(c.searchValue);
    Type(c.typed);
    // The expected selection is the first listed item: with 'Berlin|Bern' find gives 6 and substr
    // yields 'Berlin', and with a single item such as 'Barcelona' find gives npos, so substr keeps
    // the whole string.
    String expected = c.expected;
    // The list must be shown exactly when the row expects items, so rows with an empty expectation
    // check that it stays hidden.
    EXPECT_EQ(edit->LookupVisible(), !expected.empty());
    if (!expected.empty()) {
        EXPECT_EQ(expected, Items(edit));
        EXPECT_EQ(Selected(edit), expected.substr(0, expected.find(u'|')));
    }
}

// The default of two characters keeps the list shut for 'B' alone; 'er' sits inside Berlin, Bern
// and rotterdam, so it matches only with full-text search, and 'bc' matches Barcelona only through
// its value BCN when values are searched.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupMatching,
    ::testing::Values(MatchCase{"OneCharacterIsTooFew", u"B", false, false, false, u""},
                      MatchCase{"TwoCharactersOpenTheList", u"Be", false, false, false, u"Berlin|Bern"},
                      MatchCase{"CaseIgnored", u"RO", false, false, false, u"Rome|rotterdam"},
                      MatchCase{"CaseSensitive", u"ro", false, true, false, u"rotterdam"},
                      MatchCase{"OnlyTheStartMatches", u"er", false, false, false, u""},
                      MatchCase{"FullTextSearch", u"er", true, false, false, u"Berlin|Bern|rotterdam"},
                      MatchCase{"ValuesSearched", u"bc", false, false, true, u"Barcelona"},
                      MatchCase{"ValuesNotSearched", u"bc", false, false, false, u""},
                      MatchCase{"NothingMatches", u"xy", false, false, false, u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdvEditLookupTest, TheListOpensUnderTheEditAndClosesWhenTheTextGetsShort) {
    TAdvEdit* edit = AddLookupEdit();
    Type(u"Be");
    ASSERT_TRUE(edit->LookupVisible());
    TListHintWindow* window = edit->LookupWindow();
    RECT r;
    GetWindowRect(window->Handle(), &r);
    TPoint origin = edit->ClientOrigin();
    // For this 24-pixel edit the list's top is expected 18 pixels below the edit's client origin,
    // that is Height minus 6.
    EXPECT_EQ(origin.Y + edit->Height() - 6, r.top);
    TListBoxTab* list = window->ListControl();
    // 'Be' matches Berlin and Bern, so the window is two item heights plus 4 tall.
    EXPECT_EQ(list->ItemHeight() * 2 + 4, r.bottom - r.top) << "two rows and the frame";
    EXPECT_EQ(GetFocus(), edit->Handle()) << "the list opens without taking the focus";
    // While shown the list window is owned by the form; once closed it has no owner, as checked
    // after Backspace.
    EXPECT_EQ(FForm->Handle(), GetWindow(window->Handle(), GW_OWNER));
    // WM_NCHITTEST takes screen coordinates packed into the low and high words of lParam, the same
    // space GetWindowRect filled r with.
    auto hitTest = [&](int x, int y) {
        return SendMessageW(window->Handle(), WM_NCHITTEST, 0,
                            MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    };
    // Both points lie 3 pixels inside the window, one by the bottom-right corner and one by the
    // top-left.
    EXPECT_EQ(HTBOTTOMRIGHT, hitTest(r.right - 3, r.bottom - 3)) << "the corner resizes the list";
    EXPECT_NE(HTTRANSPARENT, hitTest(r.left + 3, r.top + 3)) << "the list takes the mouse";

    // Backspace leaves 'B', one character below the threshold, so the list closes; typing 'e'
    // restores 'Be' and reopens it.
    Press(VK_BACK);
    EXPECT_FALSE(edit->LookupVisible());
    EXPECT_EQ(nullptr, GetWindow(window->Handle(), GW_OWNER));
    Type(u"e");
    EXPECT_TRUE(edit->LookupVisible());
    PressAlt(VK_SHIFT);
    EXPECT_FALSE(edit->LookupVisible()) << "the Alt key closes the list";
    // The threshold keeps its current value of 2 when asked for 0.
    edit->Lookup()->SetNumChars(0);
    EXPECT_EQ(2, edit->Lookup()->NumChars()) << "values below 1 are ignored";
}

TEST_F(AdvEditLookupTest, KeysMoveThroughTheOpenListAndEnterAcceptsTheEntry) {
    TAdvEdit* edit = AddLookupEdit();
    // Both lists are emptied and replaced by the nine displays a1 to a9 with no values, and one
    // character now opens the list, so typing 'a' lists all nine.
    edit->Lookup()->DisplayList()->Clear();
    edit->Lookup()->ValueList()->Clear();
    for (Char c = u'1'; c <= u'9'; ++c)
        edit->Lookup()->DisplayList()->Add(String(u"a") + c);
    edit->Lookup()->SetNumChars(1);
    Type(u"a");
    ASSERT_TRUE(edit->LookupVisible());
    struct Step {
        int key;
        const char16_t* selected;
    };
    // Nine entries, four rows a page.
    const Step steps[] = {{VK_DOWN, u"a2"},  {VK_END, u"a9"},  {VK_DOWN, u"a9"}, {VK_PRIOR, u"a5"},
                          {VK_PRIOR, u"a1"}, {VK_UP, u"a1"},   {VK_NEXT, u"a5"}, {VK_NEXT, u"a9"},
                          {VK_HOME, u"a1"},  {VK_NEXT, u"a5"}, {VK_UP, u"a4"}};
    // From a1, the first row: Down gives a2, End a9, Down stays at a9, each PageUp goes four rows
    // back (a9, a5, a1) and Up stays on top; PageDown goes four rows on (a5, a9), Home returns to
    // a1, then PageDown and Up end on a4.
    for (const Step& step : steps) {
        Press(step.key);
        EXPECT_EQ(step.selected, Selected(edit)) << "after key " << step.key;
        EXPECT_EQ(u"a", edit->Text()) << "the keys go to the list, not the edit";
    }
    // With no values, Enter puts the display 'a4' in place of the typed 'a'.
    Press(VK_RETURN);
    EXPECT_FALSE(edit->LookupVisible());
    EXPECT_EQ(u"a4", edit->Text());
    EXPECT_EQ(0, edit->SelStart());
    EXPECT_EQ(2, edit->SelLength()) << "the accepted entry is selected";
}

TEST_F(AdvEditLookupTest, AClickOnAnEntryAcceptsItAndGivesTheFocusBack) {
    TAdvEdit* edit = AddLookupEdit();
    Type(u"Be");
    ASSERT_TRUE(edit->LookupVisible());
    TListBoxTab* list = edit->LookupWindow()->ListControl();
    // Row 1 is Bern, the second match for 'Be'; the click lands 5 pixels in and halfway down the
    // row.
    TRect second = list->ItemRect(1);
    ClickAt(list, second.Left + 5, second.Top + second.Height() / 2);
    EXPECT_FALSE(edit->LookupVisible());
    EXPECT_EQ(u"BRN", edit->Text()) << "with values, the value of the entry is taken";
    EXPECT_EQ(GetFocus(), edit->Handle());
}

TEST_F(AdvEditLookupTest, ShownValuesAndTheSelectEvents) {
    TAdvEdit* edit = AddLookupEdit();
    edit->Lookup()->SetShowValue(true);
    edit->Lookup()->SetValueSeparator(vsSquareBracket);
    edit->Lookup()->ValueList()->SetStrings(4, u""); // Bern shows no empty brackets
    std::vector<std::string> log;
    // The log records both events in firing order; the index handler also appends '!' to the value
    // it gets by reference, and the text 'BER!' shows the edit takes the value as that handler
    // left it.
    edit->OnLookupSelect = [&](TObject*, String& value) { log.push_back("select " + StringToUtf8(value)); };
    edit->OnLookupIndexSelect = [&](TObject*, Integer index, String& value) {
        log.push_back("index " + std::to_string(index) + " " + StringToUtf8(value));
        value += u"!";
    };
    Type(u"Be");
    EXPECT_EQ(u"Berlin [BER]|Bern", Items(edit));
    Press(VK_RETURN);
    EXPECT_EQ(u"BER!", edit->Text());
    // Index 1 is Berlin's place in the lookup's lists (Rome is 0), not its row in the shown list,
    // which is 0.
    EXPECT_EQ((std::vector<std::string>{"select BER", "index 1 BER"}), log);

    // Without values the entry's text is taken and only OnLookupSelect fires.
    log.clear();
    edit->Lookup()->ValueList()->Clear();
    // The text is emptied first so the lookup matches on 'Bar' alone, which only Barcelona starts
    // with.
    edit->SetText(u"");
    Type(u"Bar");
    Press(VK_RETURN);
    EXPECT_EQ(u"Barcelona", edit->Text());
    EXPECT_EQ((std::vector<std::string>{"select Barcelona"}), log);
}

TEST_F(AdvEditLookupTest, MultiLooksUpTheLastItemAndAppendsTheSeparator) {
    TAdvEdit* edit = AddLookupEdit();
    edit->Lookup()->SetMulti(true);
    // Values are cleared so Enter inserts the display text.
    edit->Lookup()->ValueList()->Clear();
    // Each ';' ends an item, and the lookup looks only at the text after the last one.
    Type(u"a;b;");
    EXPECT_FALSE(edit->LookupVisible()) << "the item after the last separator is still empty";
    Type(u"be");
    ASSERT_TRUE(edit->LookupVisible());
    EXPECT_EQ(u"Berlin|Bern", Items(edit));
    RECT r;
    GetWindowRect(edit->LookupWindow()->Handle(), &r);
    EXPECT_GT(r.left, edit->ClientOrigin().X + 8 + 10) << "the list starts under the last item";
    Press(VK_RETURN);
    // Enter replaces 'be' with 'Berlin' and adds a separator, so the text is 4 + 6 + 1 = 11
    // characters and the caret sits at its end, 11, with nothing selected.
    EXPECT_EQ(u"a;b;Berlin;", edit->Text());
    EXPECT_EQ(11, edit->SelStart());
    EXPECT_EQ(0, edit->SelLength());
}

TEST_F(AdvEditLookupTest, TheFirstRowShownIsChosenAndEnterTakesIt) {
    TAdvEdit* edit = AddLookupEdit();
    // Bergen is the sixth pair but sorts first among the 'Be' matches; taking BGO shows the value
    // is found for the entry, not by its row number, which would give ROM.
    edit->Lookup()->AddPair(u"Bergen", u"BGO"); // listed last, shown first
    Type(u"Be");
    EXPECT_EQ(u"Bergen|Berlin|Bern", Items(edit));
    EXPECT_EQ(u"Bergen", Selected(edit));
    Press(VK_RETURN);
    EXPECT_EQ(u"BGO", edit->Text()) << "the value of the row taken";
}

TEST_F(AdvEditLookupTest, TheEntryChosenByTheNeedDataHandlerStaysChosenAfterSorting) {
    TAdvEdit* edit = AddLookupEdit();
    String asked;
    // The handler gets the typed text, adds two entries to the list it is handed and chooses one
    // by its index in that list; the shown list is sorted afterwards, and Aachen, though it does
    // not start with 'Be', is listed first and stays chosen.
    edit->OnLookupNeedData = [&](TObject*, String value, TStrings* list, Integer& itemIndex) {
        asked = value;
        list->Add(u"Aachen"); // sorts first
        list->Add(u"Bernau");
        itemIndex = list->IndexOf(u"Aachen");
    };
    // Values are cleared so Enter takes the chosen entry's text.
    edit->Lookup()->ValueList()->Clear();
    Type(u"Be");
    EXPECT_EQ(u"Be", asked);
    EXPECT_EQ(u"Aachen|Berlin|Bern|Bernau", Items(edit));
    EXPECT_EQ(u"Aachen", Selected(edit));
    Press(VK_RETURN);
    EXPECT_EQ(u"Aachen", edit->Text());
}

TEST_F(AdvEditLookupTest, EscapeClosesTheListBeforeItRestoresTheValue) {
    TAdvEdit* edit = AddLookupEdit();
    // The focus leaves for another edit and returns so that 'B' is the value the edit holds when
    // it gains the focus, which the second Escape brings back.
    edit->SetText(u"B");
    edit->SetFocus();
    auto* other = Add<TAdvEdit>(10, 50, 150, 24);
    other->SetFocus();
    edit->SetFocus();
    Pump();
    // SelectAll makes the typed 'Ber' replace 'B' rather than add to it.
    edit->SelectAll();
    Type(u"Ber");
    ASSERT_TRUE(edit->LookupVisible());
    // The first Escape only closes the open list and leaves the typed text.
    Press(VK_ESCAPE);
    EXPECT_FALSE(edit->LookupVisible());
    EXPECT_EQ(u"Ber", edit->Text());
    Press(VK_ESCAPE);
    EXPECT_EQ(u"B", edit->Text()) << "the value at focus time";
    EXPECT_FALSE(edit->Modified());
}

TEST_F(AdvEditLookupTest, HistoryKeepsEachValueLeftBehindOnce) {
    TAdvEdit* edit = AddLookupEdit();
    edit->Lookup()->SetHistory(true);
    // With the displays cleared, the history is the only thing the lookup can offer.
    edit->Lookup()->DisplayList()->Clear();
    auto* other = Add<TAdvEdit>(10, 50, 150, 24);
    // 'Paris ' is kept without its trailing blank when the focus first leaves; the two values left
    // behind after it are then checked to add nothing.
    Type(u"Paris ");
    other->SetFocus();
    Pump();
    edit->SetFocus();
    edit->SetText(u"paris");
    other->SetFocus();
    edit->SetFocus();
    edit->SetText(u"  ");
    other->SetFocus();
    Pump();
    ASSERT_EQ(1, edit->Lookup()->DisplayList()->Count()) << "case and blanks make no new entry";
    EXPECT_EQ(u"Paris", edit->Lookup()->DisplayList()->Strings(0));

    edit->SetFocus();
    edit->SetText(u"");
    // 'Pa' is two characters, enough to open the list over the history alone.
    Type(u"Pa");
    EXPECT_TRUE(edit->LookupVisible()) << "the history is offered like any entry";
    EXPECT_EQ(u"Paris", Items(edit));
    other->SetFocus();
    Pump();
    EXPECT_FALSE(edit->LookupVisible()) << "the list goes with the focus";
}

// ---- Stored values ----

struct StoreCase {
    const char* name;
    TPersistenceLocation location;
    const char16_t* key;
    const char16_t* section;
    const char16_t* storedSection; // where the values land
};

class LookupStore : public AdvEditLookupTest, public ::testing::WithParamInterface<StoreCase> {
protected:
    // Opens the store at the key the case gives the edit, as an INI file or through the registry,
    // so the test reads what the edit wrote through the same ini-style interface.
    std::unique_ptr<TCustomIniFile> OpenStore() {
        if (GetParam().location == plInifile)
            return std::make_unique<TIniFile>(GetParam().key);
        return std::make_unique<TRegistryIniFile>(GetParam().key);
    }
    // Persistence is enabled with the case's location, key and section, and the lookup with its
    // history; the name matters because the value is read back under 'CityEdit'.
    static void Configure(TAdvEdit* edit) {
        edit->SetName(u"CityEdit");
        edit->Persistence()->SetEnable(true);
        edit->Persistence()->SetLocation(GetParam().location);
        edit->Persistence()->SetKey(GetParam().key);
        edit->Persistence()->SetSection(GetParam().section);
        edit->Lookup()->SetEnabled(true);
        edit->Lookup()->SetHistory(true);
    }
};

TEST_P(LookupStore, TheValueAndHistoryAreStoredWithTheWindowAndReadAtLoad) {
    auto* edit = Add<TAdvEdit>(10, 10, 150, 24);
    Configure(edit);
    // The prefix is stored with the value, so the store holds '<Rome' while the restored edit's
    // Text is 'Rome'.
    edit->SetPrefix(u"<");
    edit->Lookup()->AddPair(u"Rome", u""); // an empty value keeps its place
    edit->Lookup()->AddPair(u"Berlin", u"BER");
    // Three displays but two values: the stored count is 3, entries are numbered from 1, and
    // LOOKUPVAL3 is not written.
    edit->Lookup()->DisplayList()->Add(u"Bern"); // a display without a value
    edit->SetText(u"Rome");
    ShowForm();
    edit->Free(); // its window goes, and the values are stored

    const String section = GetParam().storedSection;
    std::unique_ptr<TCustomIniFile> store = OpenStore();
    EXPECT_EQ(u"<Rome", store->ReadString(section, u"CityEdit", u"?"));
    EXPECT_EQ(3, store->ReadInteger(section, u"LOOKUPCOUNT", 0));
    EXPECT_EQ(u"Rome", store->ReadString(section, u"LOOKUPDISPL1", u"?"));
    EXPECT_EQ(u"Bern", store->ReadString(section, u"LOOKUPDISPL3", u"?"));
    EXPECT_EQ(u"", store->ReadString(section, u"LOOKUPVAL1", u"?"));
    EXPECT_EQ(u"BER", store->ReadString(section, u"LOOKUPVAL2", u"?"));
    EXPECT_FALSE(store->ValueExists(section, u"LOOKUPVAL3"));

    // An edit read from its description finds them where they were written.
    TAdvEdit described(nullptr);
    // This edit is set up like the first but holds no text and no entries, so whatever the
    // restored edit shows after streaming came from the store while it loaded.
    Configure(&described);
    described.SetPrefix(u"<");
    TMemoryStream stream;
    WriteComponent(stream, &described);
    stream.SetPosition(0);
    TAdvEdit restored(nullptr);
    ReadComponent(stream, &restored);
    EXPECT_EQ(u"Rome", restored.Text());
    TStrings* displays = restored.Lookup()->DisplayList();
    TStrings* values = restored.Lookup()->ValueList();
    ASSERT_EQ(3, displays->Count());
    ASSERT_EQ(2, values->Count());
    EXPECT_EQ(u"Berlin", displays->Strings(1));
    EXPECT_EQ(u"BER", values->Strings(1)) << "Berlin keeps its value";
    EXPECT_EQ(u"", values->Strings(0));
}

// With an empty section the INI case expects the edit's name as the section, while the registry
// case expects an empty section name.
INSTANTIATE_TEST_SUITE_P(
    Stores, LookupStore,
    ::testing::Values(StoreCase{"IniFile", plInifile, u"edits.ini", u"Cities", u"Cities"},
                      StoreCase{"IniFileNamedByTheEdit", plInifile, u"edits2.ini", u"", u"CityEdit"},
                      StoreCase{"Registry", plRegistry, u"Software\\Zelmor\\Edits", u"Cities", u"Cities"},
                      StoreCase{"RegistryWithoutSection", plRegistry, u"Software\\Zelmor\\Edits2", u"", u""}),
    [](const auto& info) { return std::string(info.param.name); });

// Only key and section are set and Enable is left as is; the INI file is expected to have no
// sections at all after the edit is freed.
TEST_F(AdvEditLookupTest, NothingIsStoredOrReadWhenPersistenceIsOff) {
    auto* edit = Add<TAdvEdit>(10, 10, 150, 24);
    edit->SetName(u"Quiet");
    edit->Persistence()->SetKey(u"quiet.ini");
    edit->Persistence()->SetSection(u"S");
    edit->SetText(u"x");
    ShowForm();
    edit->Free();
    TIniFile ini(u"quiet.ini");
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(0, sections.Count());
}

} // namespace
