/*
 * Checks the core helpers: the texts and exit code of failed assertions, integer conversion, the
 * two owning pointers and the block-wise vector. Pointer tests watch ownership through an object
 * that counts its own deletions in an int of the test. Misuse is provoked inside
 * InternalErrorText, which hands back the message to compare, so a test can go on after the error.
 */
#include <gtest/gtest.h>

#include "core/Assert.h"
#include "core/Memory.h"
#include "core/ToString.h"
#include "core/Vector.h"
#include "tests/core/InternalErrorCatcher.h"

using Testing::InternalErrorText;

TEST(Assert, TextsNameBaseFileLineAndTest)
{
    // The folder is cut off after a backslash as well as after a slash.
    EXPECT_EQ(Shell::AssertText("x>0", "C:\\src\\a.cpp", 12), "Assertion failed: file a.cpp, line 12, x>0");
    EXPECT_EQ(Shell::InvariantText("Index>=0", "Bad.", "TV::at", "/src/v.h", 9),
              "Invariant test failed: Index>=0\nBad.\nFunction=TV::at in file v.h at line 9");
}

TEST(AssertDeathTest, DefaultHandlerEndsWithExitCode3)
{
    // The assertion ends its process, so the death test runs it in a child process.
    EXPECT_EXIT(PALVORO_ASSERT(1 == 2), ::testing::ExitedWithCode(3), "Assertion failed: file AssertTest.cpp");
}

TEST(ToString, Integers)
{
    EXPECT_EQ(TypeConversion::ToString<int>(-42), "-42");
    EXPECT_EQ(TypeConversion::ToString<int>(0), "0");
    // The smallest value has no positive counterpart in 32 bits, so negating it before printing
    // would overflow.
    EXPECT_EQ(TypeConversion::ToString<std::int32_t>(INT32_MIN), "-2147483648");
    EXPECT_EQ(TypeConversion::ToString<std::uint32_t>(4294967295u), "4294967295");
    EXPECT_EQ(TypeConversion::ToString<std::int64_t>(std::int64_t(1) << 40), "1099511627776");
    EXPECT_EQ(TypeConversion::ToString<std::string>("a b "), "a b ");
}

namespace {
// The count lies outside the object, so it can still be read after the deletion; the int must
// outlive the object.
struct TCounted {
    explicit TCounted(int* Deleted) : MDeleted(Deleted) {}
    virtual ~TCounted() { ++*MDeleted; }
    int* MDeleted;
    int Value = 0;
};
} // namespace

TEST(SafePointer, CopiesSeeSetAndDelete)
{
    int deleted = 0;
    Memory::TSafePointer<TCounted> owner;
    // Copied while still empty: copies share the state of the pointer, not a snapshot of it.
    Memory::TSafePointer<TCounted> copy(owner);
    EXPECT_FALSE(copy.IsSet());
    owner.SetPointer(new TCounted(&deleted));
    EXPECT_TRUE(copy.IsSet());
    owner.DeletePointer();
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(copy.IsSet());
    EXPECT_EQ(InternalErrorText([&] { copy->Value = 1; }), "Trying to access an deallocated object.");
    owner.SetPointer(new TCounted(&deleted));
    EXPECT_TRUE(copy.IsSet());
}

TEST(SafePointer, Misuse)
{
    int deleted = 0;
    Memory::TSafePointer<TCounted> owner;
    owner.SetPointer(new TCounted(&deleted));
    Memory::TSafePointer<TCounted> copy(owner);
    EXPECT_EQ(InternalErrorText([&] { copy.DeletePointer(); }), "Trying to delete unowned pointer.");
    // Lives on the stack, so an owner that took it would later delete memory that never came from
    // new.
    TCounted refused(&deleted);
    EXPECT_EQ(InternalErrorText([&] { owner.SetPointer(&refused); }), "The pointer has already been set.");
    EXPECT_EQ(deleted, 0);
}

TEST(SafePointer, OwnerDestructionDeletesWhileCopiesRemain)
{
    int deleted = 0;
    auto copy = std::make_unique<Memory::TSafePointer<TCounted>>();
    {
        // Here the owner is itself a copy: calling SetPointer makes it the owner, not being first.
        Memory::TSafePointer<TCounted> owner(*copy);
        owner.SetPointer(new TCounted(&deleted));
        { Memory::TSafePointer<TCounted> other(owner); }
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(copy->IsSet());
}

TEST(Shared, LastHolderDeletes)
{
    int deleted = 0;
    {
        Memory::TShared<TCounted> a(new TCounted(&deleted));
        {
            Memory::TShared<TCounted> b(a);
            EXPECT_EQ(a.UseCount(), 2);
        }
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);
}

TEST(Vector, BlocksFollowSize)
{
    Containers::TVector<double> v;
    v.resize(25000);
    // 25000 elements in blocks of 10000 need three, the last one half full.
    EXPECT_EQ(v.BlockCount(), 3);
    v.resize(10000);
    EXPECT_EQ(v.BlockCount(), 1);
    v[9999] = 5;
    v.resize(5);
    v.resize(10000);
    EXPECT_EQ(v[9999], 5);  // same block: old values come back
    v.resize(0);
    EXPECT_EQ(v.BlockCount(), 0);
}

TEST(Vector, BoundsMessages)
{
    Containers::TVector<double> v;
    v.resize(3);
    EXPECT_EQ(InternalErrorText([&] { v.at(-1); }), "Index(-1) out of bounds.");
    // The size itself is the first index refused.
    EXPECT_EQ(InternalErrorText([&] { v.at(3); }), "Index(3) out of bounds, Vector size=3.");
    EXPECT_EQ(InternalErrorText([&] { v.resize(-2); }), "Illegal parameter, Size(-2) should be >= 0.");
}
