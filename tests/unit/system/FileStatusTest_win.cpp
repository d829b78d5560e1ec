// Windows: sizes beyond 4 GiB come whole from the two halves the system gives them in.

#include "system/FileStatus.h"
#include "system/WidePath.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(WindowsFileStatus, SizesBeyond4GiBComeWhole)
{
    TestFolder folder;
    const std::string path = folder.File("movie.mkv");
    const HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Sparse, so that it takes no room where the medium allows.
    DWORD returned = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER size;
    size.QuadPart = 5'000'000'123;
    const bool grown = SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    ASSERT_TRUE(grown);
    EXPECT_EQ(StatusOf(path).size, 5'000'000'123u);
    EXPECT_EQ(EntryStatusOf(path).size, 5'000'000'123u);
}

}  // namespace
