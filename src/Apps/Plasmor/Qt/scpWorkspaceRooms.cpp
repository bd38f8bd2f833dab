/*
 * Keeps one pointer for the whole process, null until install() sets it.
 */
#include "Apps/Plasmor/Qt/scpWorkspaceRooms.h"

namespace {

scpWorkspaceRooms* installedRooms = nullptr;

}  // namespace

void scpWorkspaceRooms::install(scpWorkspaceRooms* rooms)
{
    installedRooms = rooms;
}

scpWorkspaceRooms* scpWorkspaceRooms::installed()
{
    return installedRooms;
}
