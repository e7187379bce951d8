/*
 * Checks the tables that tie enumerators to their stored identifiers, in both directions. A shared
 * template takes an enumeration's count with its first and last name, then sends each ordinal to
 * its name and back. Fixed ordinals are checked apart, since a reordered enumeration would still
 * pass the round trip.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "chart/base/Enums.h"
#include "platform/Canvas.h"
#include "platform/Input.h"

using namespace plotix;

TEST(Enums, StoredIdentifiersReadAsTheirOrdinals) {
  EXPECT_EQ(EnumFromName<TTxtLblMode>("tlsimple"), tlsimple);
  EXPECT_EQ(static_cast<int>(*EnumFromName<TTxtLblMode>("tlsimple")), 1);
  EXPECT_EQ(static_cast<int>(*EnumFromName<TpxLayout>("pxl_X2Both_Y2Both")), 6);
  EXPECT_EQ(static_cast<int>(*EnumFromName<TMouseActMode>("maRotZOnly")), 14);
  // Identifiers are spelled exactly: no case folding, no neighbours' values.
  EXPECT_FALSE(EnumFromName<TTxtLblMode>("tlSimple"));
  // A real identifier, but of TCrossHMode: a lookup must search only the names of the enumeration
  // asked for.
  EXPECT_FALSE(EnumFromName<TMouseActMode>("chOff"));
  EXPECT_FALSE(EnumFromName<TMouseActMode>(""));
}

template <class E>
void ExpectConsistent(std::size_t count, std::string_view first, std::string_view last) {
  static_assert(sizeof(E) == 1, "stored in one byte");
  // The checks below use count as the end of the enumeration, so a wrong count stops here. ASSERT
  // leaves only this function, and the caller goes on with its next enumeration.
  ASSERT_EQ(EnumCount<E>(), count);
  EXPECT_EQ(EnumName(static_cast<E>(0)), first);
  EXPECT_EQ(EnumName(static_cast<E>(count - 1)), last);
  EXPECT_EQ(EnumName(static_cast<E>(count)), "");
  // Two enumerators sharing a name fail here, because one name can read back as only one ordinal.
  for (std::size_t i = 0; i < count; ++i)
    EXPECT_EQ(EnumFromName<E>(EnumName(static_cast<E>(i))), static_cast<E>(i)) << first;
}

TEST(Enums, EveryEnumerationRoundTripsThroughItsIdentifiers) {
  ExpectConsistent<TBkgFill>(3, "bfSimple", "bfTile");
  ExpectConsistent<TColorScheme>(2, "csBWG", "csSystem");
  ExpectConsistent<TFigType>(5, "ftNoFigs", "ftUserText");
  ExpectConsistent<TScaleType>(4, "sctXB", "sctYR");
  ExpectConsistent<TVerticalAlignment>(3, "vaTop", "vaBottom");
  ExpectConsistent<TYearLength>(3, "ylNone", "ylYYYY");
  ExpectConsistent<TDateOrder>(3, "doMMDDYY", "doYYMMDD");
  ExpectConsistent<TDateForTime>(4, "dtNone", "dtAllTicks");
  ExpectConsistent<TShadowStyle>(2, "ssFlying", "ssBox");
  ExpectConsistent<TFrameStyle>(6, "fsNone", "fsEngraved");
  ExpectConsistent<TTimeFormat>(3, "tfHHMMSS", "tfAMPM");
  ExpectConsistent<TCrossHMode>(5, "chOff", "chBox");
  ExpectConsistent<TTxtLblAttachMode>(4, "tlamNone", "tlamBoth");
  ExpectConsistent<TTxtLblMode>(5, "tlOff", "tlShadow");
  ExpectConsistent<TMouseActMode>(15, "maNone", "maRotZOnly");
  ExpectConsistent<TScaleUnitAnchor>(3, "uaSclTopLft", "uaSclBotRgt");
  ExpectConsistent<TCaptionAnchorHoriz>(5, "cahControlLeft", "cahControlRight");
  ExpectConsistent<TCaptionAnchorVert>(5, "cavControlTop", "cavControlBottom");
  ExpectConsistent<TBGAreaMode>(8, "bamNone", "bamRect");
  ExpectConsistent<TScaleLocationHoriz>(2, "slTop", "slBottom");
  ExpectConsistent<TScaleLocationVert>(2, "slLeft", "slRight");
  ExpectConsistent<GridStyleType>(8, "gsNone", "gsDotLines");
  ExpectConsistent<TpxLayout>(7, "pxl_X1Bottom_Y1Left", "pxl_X2Both_Y2Both");
  ExpectConsistent<TTextBkg>(2, "tbClear", "tbSolid");
  ExpectConsistent<TAlignment>(3, "taLeftJustify", "taCenter");
  ExpectConsistent<TPenStyle>(7, "psSolid", "psInsideFrame");
  ExpectConsistent<TFontStyle>(4, "fsBold", "fsStrikeOut");
  ExpectConsistent<TShiftStateItem>(7, "ssShift", "ssDouble");
  ExpectConsistent<TMouseButton>(3, "mbLeft", "mbMiddle");
}

// Inserting an enumerator ahead of one of these shifts its number: a new mode before maPan would
// make it 2, and code comparing with 1 would then mean another mode.
TEST(Enums, OrdinalsOtherCodeComparesAgainst) {
  EXPECT_EQ(maPan, 1);
  EXPECT_EQ(maZoomDrag, 8);
  EXPECT_EQ(maDragLabel, 10);
  EXPECT_EQ(chBox, 4);
  EXPECT_EQ(tlamBoth, 3);
}
