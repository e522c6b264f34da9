#pragma once

// Number and angle helpers of the geometry functions; angles in degrees.

// The smaller root of a·x² + b·x + c = 0; false when there is none.
bool SolveQuadratic(float a, float b, float c, float& root);
// Halves round away from zero; values beyond the int range stop at its limit.
int RoundToInt(float x);
int Sign(int n);
// rand() / 10000 · x: from 0 up to 3.2767·x.
float RandomFloat(float x);
float ReflectAngle(float a, float b);
// The absolute difference of two angles, 0 to 180.
float AngleDifference(float a, float b);
// current moved towards target by at most step, the short way round; the
// result is not brought back into [0, 360).
float ApproachAngle(float current, float target, float step);
