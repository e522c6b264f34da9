/*
 * Keeps the frame the actors use: the one set explicitly, else the main window's frame.
 */
#include "Actors/ActorFrame.h"

#include "App/Frame/CVFrameApp.h"

namespace
{
CVFrameApp* g_actorFrame = nullptr;
}

CVFrameApp* ActorFrame()
{
    return g_actorFrame ? g_actorFrame : CVFrameApp::Current();
}

void SetActorFrame(CVFrameApp* frame)
{
    g_actorFrame = frame;
}
