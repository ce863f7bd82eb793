"""The English texts the gameplay scenes show."""

# One per level: Classic 1..20, then Highway 1..5 (the order of the session's MissionTexts).
MISSIONS = [
    "Pick up the passengers at the bus stops and drop them at the terminal.",
    "Drive with care: every knock damages the bus. Pick up the passengers and reach the terminal.",
    "Robbers are on your trail! Pick up the passengers and shake them off on the way to the terminal.",
    "A rival bus runs the same route. Reach every stop before it does.",
    "Collect the gifts along the road, pick up the passengers and drop them at the terminal.",
    "Pick up the passengers from both stops and drop them at the terminal.",
    "Mind the speed checks: stay under 55 km/h and take the passengers to the terminal.",
    "Heavy traffic today. Keep clear of the cars, pick up the passengers and reach the terminal.",
    "Collect 50 coins before the time runs out and reach the terminal without wrecking the bus.",
    "Steer round the obstacles, pick up the passengers and reach the terminal.",
    "The east district is open. Pick up the passengers and drop them at the terminal.",
    "Try automatic driving: the bus drives itself, you brake at the stops and the signals.",
    "Pick up the passengers in the east district and drop them at the terminal.",
    "Collect 50 cash notes before the time runs out and take the passengers to the terminal.",
    "Beat the clock: once the timer starts, reach the terminal before it runs out.",
    "Arrive early: once the timer starts, reach the terminal as fast as you can.",
    "Pick up the cash notes on the way and drop the passengers at the terminal.",
    "Pass the five checkposts beyond the city gates and come back to the terminal.",
    "Pick up the passengers and drop them at the terminal.",
    "There is a bomb on board! Reach the terminal and get everyone off before it goes off.",
    "Drive the motorway to the next town and drop the passengers at the terminal.",
    "Pay at the toll plaza, pick up the passengers and take them to the terminal.",
    "Keep to the speed limit on the motorway and take the passengers to the terminal.",
    "A long run round the ring: pick up the passengers and reach the terminal.",
    "The last run of the motorway: pick up the passengers and drop them at the terminal.",
]

TUTORIAL = [
    # The first level's lessons, for a desktop: what to click and which key does the same.
    "Welcome aboard! Click Next (or press Enter) to learn how to drive.",
    "Hold the green gas pedal, or the W or Up key, to drive forward.",
    "Hold the red brake pedal, or the S or Down key, to slow down and stop.",
    "Hold the hand brake, or Space, to stop the bus at once.",
    "Steer with the wheel or the arrow buttons, or with A and D (Left and Right).",
    "Change the controls from the control selector: wheel, arrows or tilt (the mouse across the window).",
    "Click the engine button, or press E, to start the bus.",
    "Now drive to the first bus stop.",
    "Watch the fuel gauge and refuel when it runs low.",
    "Keep an eye on the timer.",
    "The map shows the way to the next stop: click it to see the whole map.",
]

# Where the rate buttons send the player, and where the feedback mail goes.
STORE_PAGE = "https://vantrell.example.org/store"
SUPPORT_MAIL = "feedback@vantrell.example.org"
