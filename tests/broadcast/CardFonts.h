#pragma once
// The font table of the monitor page that the cards' font indices refer to, for the host
// windows of the tests (ASCII only).

inline constexpr char kCardFonts[] = R"(
  <Font id="0" name="Noto Sans CJK SC" size="14" />
  <Font id="1" name="Noto Sans CJK SC" size="16" bold="true" />
  <Font id="2" name="Noto Sans CJK SC" size="13" />
  <Font id="3" name="Noto Sans CJK SC" size="15" />
  <Font id="4" name="Noto Sans CJK SC" size="13" />
  <Font id="5" name="Noto Sans CJK SC" size="15" />
  <Font id="9" name="Noto Sans CJK SC" size="18" bold="true" />
)";
