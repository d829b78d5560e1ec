/*
 * Checks the lists of movies and codecs that make up a catalogue, and how a prefix and a name are
 * joined to a path. The list tests append, remove and clear records and look at both contents and
 * addresses, because callers keep references to single records.
 */
#include "catalogue/Catalogue.h"

#include <gtest/gtest.h>

namespace {

TEST(CatalogueModel, AppendedRecordsAreEmptyAndLast)
{
    Catalogue catalogue;
    CEntry& first = AppendEntry(catalogue.Entries);
    first.Title = "First";
    CEntry& second = AppendEntry(catalogue.Entries);

    ASSERT_EQ(catalogue.Entries.size(), 2u);
    EXPECT_EQ(catalogue.Entries[0]->Title, "First");
    // Comparing addresses shows that the reference returned is the list's own record and not a
    // copy.
    EXPECT_EQ(&second, catalogue.Entries[1].get());
    EXPECT_EQ(second.Title, "");
    EXPECT_EQ(second.Picture, "");
    EXPECT_EQ(second.Description, "");
    EXPECT_EQ(second.Video, "");

    Codec& codec = AppendCodec(catalogue.Codecs);
    ASSERT_EQ(catalogue.Codecs.size(), 1u);
    EXPECT_EQ(&codec, catalogue.Codecs[0].get());
    EXPECT_EQ(codec.Name, "");
    EXPECT_EQ(codec.Executable, "");
}

TEST(CatalogueModel, RecordsStayPutWhileTheListGrows)
{
    // A dialog holds a reference to one movie while movies are added.
    EntryList entries;
    CEntry& held = AppendEntry(entries);
    held.Title = "held";
    // Nine more records give the list reason to move its storage. The first must keep its address,
    // or held would dangle.
    for (int i = 0; i < 9; ++i)
        AppendEntry(entries);
    EXPECT_EQ(&held, entries[0].get());
    EXPECT_EQ(held.Title, "held");
}

TEST(CatalogueModel, RemoveLastEntryTakesOnlyTheLast)
{
    EntryList entries;
    AppendEntry(entries).Title = "a";
    AppendEntry(entries).Title = "b";
    RemoveLastEntry(entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->Title, "a");
    RemoveLastEntry(entries);
    EXPECT_TRUE(entries.empty());
}

TEST(CatalogueModel, ClearListEmptiesAnyList)
{
    // Clearing a list that is already empty must do no harm.
    EntryList entries;
    ClearList(entries);
    EXPECT_TRUE(entries.empty());
    AppendEntry(entries);
    AppendEntry(entries);
    ClearList(entries);
    EXPECT_TRUE(entries.empty());

    // Codecs are kept in a list of another type, which the same call has to empty.
    CodecList codecs;
    AppendCodec(codecs);
    ClearList(codecs);
    EXPECT_TRUE(codecs.empty());
}

TEST(JoinPath, PrefixThenNameWithNothingBetweenOrRemoved)
{
    struct Case {
        std::string_view prefix, name, joined;
    };
    // Joining does not tidy up: a doubled backslash and blanks around a name stay, and the prefix
    // may be message text.
    const Case cases[] = {
        {"movies\\", "film.avi", "movies\\film.avi"},
        {"movies\\", "", "movies\\"},
        {"movies\\", "sub\\film.avi", "movies\\sub\\film.avi"},
        {"images\\", "\\abs.jpg", "images\\\\abs.jpg"},
        {"Can't load file -> images\\", "a b.jpg", "Can't load file -> images\\a b.jpg"},
        {"codecs\\", " setup.exe ", "codecs\\ setup.exe "},
        {"", "x", "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinPath(c.prefix, c.name), c.joined) << c.prefix << " + " << c.name;
}

}  // namespace
