#pragma once
#include "Data/ServiceImpl.h"

namespace QZ::Service
{
// The usual base of a service.
class Service : public ServiceImpl<IService>
{
};
}
