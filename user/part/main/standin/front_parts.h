// STAND-INS for the front-end parts until the windows, menus and front-end subsystem is
// built (orv_standin_front_parts): each logs its lifecycle and does nothing else.
#pragma once

#include "user/part/standin/trace_part.h"

ORV_STANDIN_PART(part, CompanyLogoPart)
ORV_STANDIN_PART(movie, MoviePart)
ORV_STANDIN_PART(part, TitlePart)
ORV_STANDIN_PART(part, NewGameInitPart)
ORV_STANDIN_PART(part, LoadDisplayPart)
ORV_STANDIN_PART(part, MonsterReferencePart)
ORV_STANDIN_PART(part, EventTheaterPart)
ORV_STANDIN_PART(part, NameEntryPart)
ORV_STANDIN_PART(part, OpeningDemoPart)
ORV_STANDIN_PART(part, MusicPlayerPart)
ORV_STANDIN_PART(part, DifficultyPart)
