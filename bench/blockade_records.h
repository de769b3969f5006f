// Nine games that strength 5 lost by blockade (no legal step with four to six pieces left),
// against a stronger engine at about a quarter of a second a turn, in the record's notation.

#pragma once

#include "rules/global.h"

namespace Tolvane {

// One lost game, as the two blockade programs use it: both parse the record from a fresh State(),
// so it has to start at the game's first turn, and both compare side with getTurn() to find the
// turns that strength 5 is to play.
struct LostGame {
    // Has to be the side to move when the record ends, since that is the side left without a step.
    // White opens each numbered pair, so a record that ends on a full pair belongs to a blocked
    // White, and one that ends on a half pair, such as "25. d1-a1", to a blocked Black.
    Side side;  // the side that was blocked
    // Turns 1 to 9 place pieces, later ones step from point to point, and "x" names the piece
    // taken. In the first game "5. f6 d1xd6" has Black place on d1 and take d6, which White fills
    // again on turn 6. White loses d6, e3 and g4 there, so six of its nine pieces are left at the
    // end.
    const char* record;
};

// The order matters: the programs number the games by their place here and derive the agents'
// seeds from that number, so inserting or moving an entry changes the seeds of the games after it.
// Adjacent literals join into one string, which is why each piece but a record's last ends in a
// space; without it two turns would run together.
inline const LostGame LOST_GAMES[] = {
    {Side::White,
     "1. d6 b4 2. f4 d2 3. g7 e4 4. b2 d3 5. f6 d1xd6 6. d6 d7 7. b6xb4 b4 8. f2xb4 b4 9. e5 d5 "
     "10. f4-g4 e4-f4 11. e5-e4 d3-c3 12. e4-e3 c3-d3xe3 13. g4-g1 d3-c3 14. g7-g4 c3-d3xg4 "
     "15. g1-g4 d1-g1 16. g4-g7 g1-g4"},
    {Side::Black,
     "1. d6 d2 2. b4 a1 3. f4 a7 4. a4 c4 5. f6 b6 6. f2xc4 c4 7. d5 d7 8. d1 g7xa4 9. a4 c5 "
     "10. f4-e4 g7-g4 11. e4-f4xg4 d2-d3 12. f2-d2 d3-c3xb4 13. d5-e5 b6-b4 14. e5-e4 d7-g7 "
     "15. f4-g4 a7-d7 16. d2-b2 c3-d3 17. f6-f4xc5 d3-d2 18. e4-e3 d2-d3 19. e3-e4xd3 b4-b6 "
     "20. b2-b4 d7-a7 21. e4-e3 g7-d7 22. e3-e4xc4 d7-g7 23. e4-e3 a7-d7 24. a4-a7 a1-a4 "
     "25. d1-a1"},
    {Side::Black,
     "1. d2 d6 2. f4 e5 3. b4 c3 4. d7 e3 5. e4 d3xe4 6. e4 g4 7. b2 f2 8. b6xg4 c5 9. g4xc5 c5 "
     "10. b4-c4 d6-d5xc4 11. d7-d6 c5-c4 12. f4-f6xd5 f2-f4 13. b6-b4 e5-d5 14. d6-b6xd5 c4-c5 "
     "15. b4-c4 c5-d5 16. b6-d6 d5-e5 17. d6-d5 f4-f2 18. g4-f4"},
    {Side::White,
     "1. d6 d2 2. b4 f4 3. a7 d5 4. a4 c4 5. a1xc4 c4 6. b6 b2 7. f6xb2 b2 8. f2 d1 9. d3 d7 "
     "10. d3-c3 d2-d3 11. f2-d2 d3-e3 12. c3-d3 e3-e4 13. d3-c3 e4-e5 14. d2-d3 c4-c5xc3 "
     "15. d3-c3 c5-c4 16. c3-d3 c4-c5xd3 17. b4-c4 b2-b4 18. c4-c3 c5-c4 19. c3-d3 c4-c5xd3"},
    {Side::Black,
     "1. f4 b4 2. d2 a1 3. d6 g1 4. d1 d3 5. f6 f2 6. b6xd3 d3 7. e4 g4 8. g7 d7 9. a4 e3 "
     "10. e4-e5 b4-c4 11. a4-b4 c4-c3xd1 12. d6-d5 g1-d1 13. d5-d6xd1 c3-c4 14. d2-b2xa1 f2-d2 "
     "15. e5-e4 d3-c3 16. e4-e5 e3-e4 17. f4-f2 e4-f4 18. b4-a4 c4-b4 19. a4-a1 c3-c4 "
     "20. e5-e4 c4-c5 21. a1-d1 c5-d5 22. e4-e5 d7-a7 23. d6-d7 d5-d6 24. e5-e4 a7-a4 "
     "25. d1-a1 d2-d3 26. a1-d1 d3-d2 27. d7-a7 g4-g1 28. a7-d7 g1-g4 29. d1-a1 d2-d3 "
     "30. a1-d1 d3-d2 31. d7-a7 g4-g1 32. g7-g4 d6-d5 33. a7-d7 d5-d6 34. e4-e3 a4-a1 "
     "35. e3-d3 a1-a4 36. d3-c3 b4-c4 37. b2-b4 a4-a7 38. b4-a4 c4-b4 39. c3-c4 d2-d3 "
     "40. f2-d2 d3-e3 41. d2-d3 f4-f2 42. f6-f4 f2-d2 43. f4-e4 d2-f2 44. g4-f4 f2-d2 "
     "45. e4-e5 e3-e4 46. e5-d5 d2-b2 47. d1-d2 e4-e5 48. d5-c5 g1-d1 49. d3-c3xd1 e5-d5 "
     "50. f4-f6 d5-e5 51. c5-d5 e5-e4 52. f6-f4 e4-e3 53. f4-e4 e3-d3 54. d5-c5xd6 d3-e3 "
     "55. c3-d3"},
    {Side::White,
     "1. d6 f4 2. b4 d2 3. a7 a4 4. f2 d3 5. b6 d1xd6 6. b2xf4 d6 7. f4 e4 8. f6xd6 d6 9. e5 g4 "
     "10. b4-c4 a4-b4 11. a7-a4 d1-a1 12. e5-d5 a1-d1xc4 13. a4-a7 d3-c3 14. d5-c5 c3-d3xc5 "
     "15. a7-d7 d3-c3 16. d7-g7 c3-d3xg7"},
    {Side::Black,
     "1. b4 f4 2. d2 g1 3. d6 a7 4. d5 d7 5. g7 e4 6. b2 b6 7. f2xb6 b6 8. g4 d1 9. a1 c4 "
     "10. a1-a4 e4-e5 11. d5-c5 e5-e4 12. c5-d5 e4-e5 13. d5-c5 e5-e4 14. c5-d5 e4-e5 "
     "15. d5-c5 e5-e4 16. d2-d3 d1-d2 17. d3-e3 g1-d1 18. g4-g1 f4-g4 19. f2-f4 d1-a1 "
     "20. g1-d1 g4-g1 21. g7-g4 d7-g7 22. d6-d7 b6-d6 23. b4-b6 c4-b4 24. c5-c4 d6-f6 "
     "25. b6-d6 d2-d3 26. b2-d2 b4-b6 27. c4-b4 d3-c3 28. e3-d3xe4 c3-c4 29. d3-c3 c4-c5 "
     "30. c3-c4xc5"},
    {Side::White,
     "1. d6 d2 2. b4 f4 3. c5 a4 4. f2 d1 5. b6 d3xd6 6. d6 d5 7. f6xf4 f4 8. b2xf4 f4 9. a7 d7 "
     "10. b4-c4 a4-b4 11. a7-a4 d3-c3 12. a4-a7 c3-d3xa7 13. c4-c3 d1-a1 14. c5-c4 a1-d1xc4 "
     "15. c3-c4 d3-c3 16. c4-c5 c3-c4"},
    {Side::Black,
     "1. f4 b4 2. d2 c3 3. d6 e3 4. d3 d1 5. a4 b6 6. b2 f2 7. e5 g4 8. d5 c5 9. d7xc5 c5 "
     "10. d7-a7 b4-c4xd6 11. b2-b4 d1-a1 12. e5-e4 b6-d6 13. a7-d7 g4-g1 14. f4-g4 f2-f4 "
     "15. a4-a7 g1-d1 16. g4-g7xf4 d1-g1 17. g7-g4 d6-f6 18. a7-a4 f6-f4 19. d7-d6 f4-f2 "
     "20. d6-f6 f2-f4 21. d2-d1 f4-f2 22. f6-f4xf2"},
};

}  // namespace Tolvane
