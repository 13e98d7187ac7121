/*
 * Tests CDateTimeFormatter. SetDateTime stores a date and time, and IsValid says whether they lie
 * on the calendar and clock. Format expands a picture element by element, taking day, month and
 * am/pm names from a CDateNames table. An invalid date formats to empty text.
 */
#include "app/forms/DateTimeFormatter.h"

#include <gtest/gtest.h>

namespace {

// Day names run from Sunday, so Friday is index 5.
CDateNames RussianNames() {
  CDateNames names;
  names.days = {L"воскресенье", L"понедельник", L"вторник", L"среда", L"четверг", L"пятница", L"суббота"};
  names.shortDays = {L"Вс", L"Пн", L"Вт", L"Ср", L"Чт", L"Пт", L"Сб"};
  names.months = {L"январь", L"февраль", L"март",     L"апрель",  L"май",    L"июнь",
                  L"июль",   L"август",  L"сентябрь", L"октябрь", L"ноябрь", L"декабрь"};
  names.shortMonths = {L"янв", L"фев", L"мар", L"апр", L"май", L"июн",
                       L"июл", L"авг", L"сен", L"окт", L"ноя", L"дек"};
  names.am = L"AM";
  names.pm = L"PM";
  return names;
}

struct PictureCase { const wchar_t* picture; const wchar_t* text; };
// Friday 5 March 2027, 14:07:09.
const PictureCase kPictures[] = {
    {L"dd.MM.yyyy", L"05.03.2027"},       {L"d.M.yy", L"5.3.27"},
    {L"y", L"2027"},                      {L"ddd, d MMM", L"Пт, 5 мар"},
    {L"dddd d MMMM", L"пятница 5 март"},  {L"'day' d 'of' q", L"day 5 of 1"},
    {L"H:mm:ss", L"14:07:09"},            {L"hh:m:s tt", L"02:7:9 PM"},
    {L"h t", L"2 P"},                     {L"w", L"10"},
    {L"gd", L"5"},                        {L"ddddd yyy MMMMM", L"??? ??? ???"},
    {L"HHH", L"???"},                     {L"'unclosed", L"unclosed"},
    {L"d/M/y", L"5/3/2027"},
};

}  // namespace

TEST(DateTimeFormatter, WritesThePictureElementByElement) {
  CDateTimeFormatter date;
  date.SetDateTime(2027, 3, 5, 14, 7, 9);
  ASSERT_TRUE(date.IsValid());
  const CDateNames names = RussianNames();
  for (const auto& c : kPictures) EXPECT_EQ(date.Format(c.picture, names), c.text) << c.picture;
}

TEST(DateTimeFormatter, WeekAndHourEdges) {
  const CDateNames names = RussianNames();
  CDateTimeFormatter date;
  // Hour 0 under h is 12. Weeks begin on Sunday, so 2 January starts week 2.
  date.SetDateTime(2022, 1, 1, 0, 0, 0);  // a Saturday: week 1
  EXPECT_EQ(date.Format(L"w h tt ddd", names), L"1 12 AM Сб");
  date.SetDateTime(2022, 1, 2, 12, 0, 0);  // the next Sunday starts week 2
  EXPECT_EQ(date.Format(L"w h tt", names), L"2 12 PM");
  date.SetDateTime(2024, 12, 31, 23, 59, 59);
  EXPECT_EQ(date.Format(L"q w", names), L"4 53");
}

TEST(DateTimeFormatter, InvalidDatesWriteNothing) {
  // Each row is year, month, day, hour, minute and second. Each one breaks a single field: a
  // non-leap 29 February, month 13, hour 24, year 99, 31 April, minute 60.
  const int kInvalid[][6] = {{2023, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 1, 1, 24, 0, 0},
                             {99, 1, 1, 0, 0, 0},     {2024, 4, 31, 0, 0, 0}, {2024, 1, 1, 0, 60, 0}};
  for (const auto& d : kInvalid) {
    CDateTimeFormatter date;
    date.SetDateTime(d[0], d[1], d[2], d[3], d[4], d[5]);
    EXPECT_FALSE(date.IsValid()) << d[0] << "-" << d[1] << "-" << d[2];
    EXPECT_EQ(date.Format(L"dd.MM.yyyy", RussianNames()), L"");
  }
  CDateTimeFormatter leap;
  leap.SetDateTime(2024, 2, 29, 0, 0, 0);
  EXPECT_TRUE(leap.IsValid());
  // A default-constructed formatter holds no valid date.
  EXPECT_FALSE(CDateTimeFormatter().IsValid());
}
