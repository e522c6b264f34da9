/*
 * Release lowers the count and deletes the object on reaching zero.
 */
#include "Util/CRefCountObject.h"

namespace QZ
{
void CRefCountObject::Release()
{
    if (--m_count == 0)
        delete this;
}
}
