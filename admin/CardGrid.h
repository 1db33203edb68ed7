#pragma once
// Where the cards of the area and terminal tabs stand in their tile lists, by screen width:
// as many 260-pixel cards per row as the width allows, spread over it.

struct CardPlace {
    int x;
    int y;
};

constexpr int kCardWidth = 260;
constexpr int kCardHeight = 180;

// (width - 200) / 285, but at least 1: below 770 pixels one card a row.
int CardsPerRow(int screenWidth);
// The index-th card (from 0), rows filled first.
CardPlace PlaceCard(int screenWidth, int index);
// The fixed heights of the two lists for `count` cards.
int AreaListHeight(int screenWidth, int count);
int TerminalListHeight(int screenWidth, int count);
