// A host of the plug-in interface (filled in by the host library).
#pragma once
