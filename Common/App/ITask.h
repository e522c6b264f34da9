#pragma once

namespace QZ
{
// An object updated once per frame. Only Update carries meaning for every
// task; the others do nothing unless a task gives them a job.
class ITask
{
public:
    virtual void Start() {}
    virtual void Terminate() {}
    virtual void Update(float elapsedSeconds) { (void)elapsedSeconds; }
    virtual void Suspend() {}
    virtual void Resume() {}

protected:
    virtual ~ITask() = default;
};
}
