#pragma once

class CVFrameApp;

// The frame whose asset accessors and renderer the actors use: the one set
// here, else the frame that serves the main window; null without either,
// and then the actors look up and draw nothing.
CVFrameApp* ActorFrame();
// Null goes back to the frame of the main window.
void SetActorFrame(CVFrameApp* frame);
