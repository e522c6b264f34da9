/*
 * Gives each layer a serial from one process-wide counter that starts at 1.
 */
#include "World/Layer.h"

namespace QZ::Gamebase
{
namespace
{
uint64_t g_nextSerial = 1;
}

Layer::Layer() : m_serial(g_nextSerial++) {}
}
