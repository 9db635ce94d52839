# Seconds of each test that took 2 s or more in a measured run of the sanitizer build, written
# by scripts/test-costs.sh; the GCC build orders its tests by the same table. Tests of LONG
# programs not in it count as long (ORV_LONG_TEST_COST). So far it holds the play-through
# programs measured one by one on a loaded machine; a whole run refreshes it:
#   scripts/test-costs.sh build/test cmake/test_costs.cmake
set(orv_cost_tests
  "Cases/DamagedFieldRun.NamesTheFile/field_menu_layout_damaged"
  "PlaythroughRuns.TwoRunsGiveIdenticalStatesPicturesAndSaves"
  "Cases/DamagedFieldRun.NamesTheFile/field_stage_profile_empty"
  "Playthrough.StartUpFormatsTheBackupAndGoesOnToTheLogo"
  "Cases/DamagedFieldRun.NamesTheFile/leader_model_damaged"
  "Cases/DamagedFieldRun.NamesTheFile/field_stage_profile_cut"
  "Cases/DamagedFieldRun.NamesTheFile/save_points_cut"
  "Cases/DamagedFieldRun.NamesTheFile/town_icon_placement_damaged"
  "Cases/DamagedFieldRun.NamesTheFile/town_model_damaged"
  "Cases/DamagedFieldRun.NamesTheFile/field_stage_profile_huge_count"
  "Cases/DamagedFieldRun.NamesTheFile/field_chip_past_archive"
  "Cases/DamagedFieldRun.NamesTheFile/resident_effect_table_huge"
  "Cases/DamagedFieldRun.NamesTheFile/town_map_parameters_cut"
  "ProgramTest.StopsNamingTheFirstMissingDataFile"
)
set(orv_cost_seconds
  74
  103
  15
  42
  10
  15
  72
  109
  15
  11
  12
  78
  30
  24
)
