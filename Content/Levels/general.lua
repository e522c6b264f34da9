-- Run in the fresh script state of every level, before the level loads;
-- every level's scripts use it.
--
-- Script threads outlive a map that a warp loads, so each level's "OnLoad"
-- opens a new generation with LevelStart and hands it to the helpers
-- below: a thread of a map that has been left ends at its next wait
-- instead of acting on the map that followed.

s_Generation = 0
s_TutorPushed = false

-- Opens the level's generation and answers it.
function LevelStart()
  s_Generation = s_Generation + 1
  s_TutorPushed = false
  return s_Generation
end

-- Whether the level of that generation is still the one played.
function LevelCurrent( generation )
  return generation == s_Generation
end

-- Waits the milliseconds; false when another level has started meanwhile.
function LevelWait( generation, milliseconds )
  Wait( milliseconds )
  return LevelCurrent( generation )
end

-- Shows the tutor text and waits until the player pushes it away, which
-- sets s_TutorPushed; false when another level has started meanwhile.
function Tutor( generation, text )
  if ( not LevelCurrent( generation ) ) then
    return false
  end
  s_TutorPushed = false
  TutorText( text )
  while ( not s_TutorPushed ) do
    coroutine.yield( 1 )
    if ( not LevelCurrent( generation ) ) then
      return false
    end
  end
  s_TutorPushed = false
  return true
end
