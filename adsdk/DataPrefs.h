// Part of the SDK's public surface that carries no data and no behaviour.
#pragma once

class DataPrefs {};
